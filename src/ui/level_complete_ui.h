#pragma once
// The level complete screen: it opens when the player's character crosses the finish line and
// offers three times the coins collected in the level for a rewarded advert; a claimed bonus
// is announced on a reward panel with a gently rocking amount. Its next control ends the level
// (GameManager.LevelComplete). The collected coins are already in the purse; the bonus comes
// on top. Amounts read "+{0}<sprite=0>", the inline sprite being the coin icon.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/tween/sequence.h"
#include "platform/tween/tween.h"

class Text;

class LevelCompleteUI final : public Component {
public:
    /// The bonus is this many times the level's coins.
    static constexpr int kMultiplier = 3;

    // ---- designer references --------------------------------------------------------------
    /// The level complete panel.
    Ref<SceneObject> panel;
    /// The panel announcing a claimed bonus.
    Ref<SceneObject> rewardPanel;
    /// The button offering the bonus for a rewarded advert.
    Ref<SceneObject> watchAdToMultiplyButton;
    /// The bonus on offer.
    Ref<Text> additionText;
    /// The bonus claimed.
    Ref<Text> rewardPanelText;

    // ---- state -------------------------------------------------------------------------------
    /// The pulsing of the offer button.
    Tween buttonAnimationTween;
    /// The rocking of the claimed amount.
    Sequence rewardRotationSequence;
    /// The panel is shown.
    bool isOpen = false;

    void Start() override;

    /// Opens the panel (the finish line's OnGameEnded).
    void SetLevelCompletedUI();
    /// Ends the level: the advert, then the next level; bound to the next control.
    void Next();
    /// Offers the bonus for a rewarded advert; bound to the offer button.
    void WatchAdToMultiply();
    /// Closes the reward panel; bound to its close control.
    void CloseReward();
    /// A coin landed while the panel is open: the offer follows (OnCoinsChanged).
    void OnCoinChanged();

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<LevelCompleteUI>& type);

private:
    void SetupCoinsRewardUI();
    void PlayRotationRewardLoop();
    void ShowOffer();
};
