#pragma once
// The revive offer: when the player's character falls into a death zone, a panel counts down
// five seconds, as a shrinking ring and a number that punches at every change, and offers a
// revive for a rewarded advert. Watched to the end, the character is put back on its board
// and play goes on; when the time runs out, the advert is not finished, or no advert is ready,
// the game is over. The HUD hands it to the death zones as `getSavedUI`.

#include "platform/core/component.h"
#include "platform/core/object.h"

class Text;
class UiImage;

class GetSavedUI final : public Component {
public:
    /// Seconds of the countdown.
    static constexpr float kCountdown = 5;

    // ---- designer references --------------------------------------------------------------
    /// The offer panel with its watch-advert button.
    Ref<SceneObject> panel;
    /// The countdown ring; its fill runs from 1 to 0.
    Ref<UiImage> counterImage;
    /// The seconds left, as a whole number.
    Ref<Text> counterText;

    // ---- state -------------------------------------------------------------------------------
    /// Seconds left on the countdown.
    float timeRemaining = 0;
    /// The number shown.
    int lastIntOnTimeRemaining = 0;
    /// The countdown runs.
    bool isOn = false;

    void Update() override;

    /// Opens the offer (or ends the game at once when no rewarded advert is ready); a second
    /// call while the countdown runs changes nothing.
    void SetUI();
    /// Stops the countdown and shows the rewarded advert; bound to the panel's button.
    void SeeRewardedAd();

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<GetSavedUI>& type);

private:
    void CountDown();
    void ShowNumber(int n);
};
