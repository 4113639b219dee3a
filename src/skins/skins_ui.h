#pragma once
// The skin shop, a screen of the menu shown before a level starts: one button per skin of the
// catalogue. Tapping a bought skin puts it on or takes it off; tapping one not bought tries it
// on the player's character and offers a buy button with its price. An advert button gives a
// random skin not yet bought for a watched rewarded advert, shown on a reward panel. While the
// shop is open the game's camera rig steps back (priority 0) so the shop's own view of the
// character takes over.
//
// States: closed (the shop button shows in the menu, hidden in play); open and browsing (the
// selection is the worn skin or none, the advert button shows); trying (the selection is a
// skin not bought, the buy button shows instead); the reward panel over the open screen.
// Trying never writes the settings store; buying, toggling and the reward do.

#include <map>
#include <string>

#include "platform/assets/template.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/tween/sequence.h"
#include "platform/tween/tween.h"
#include "skins/skin_data.h"

class Button;
class SkinButtonUI;
class SkinSetter;
class Text;
class UiImage;

class SkinsUI final : public Component {
public:
    /// Scale the shop button pulses to, and the seconds of each way.
    static constexpr float kPulseScale = 1.05f, kPulseTime = 0.5f;
    /// Degrees the shop button's glow turns every 0.5 s (14 degrees per second).
    static constexpr float kButtonGlowTurn = 7, kGlowTime = 0.5f;
    /// Degrees the reward glow turns every 0.5 s (20 degrees per second).
    static constexpr float kRewardGlowTurn = 10;
    /// Seconds of the reward backdrop's elastic pop and of each way of its swing.
    static constexpr float kRewardPopTime = 1, kSwingTime = 0.75f;
    /// Whole degrees of the swing each way: from kSwingMin to kSwingMax.
    static constexpr int kSwingMin = 5, kSwingMax = 9;
    /// The camera rig's priority while the shop is open and after it closes.
    static constexpr int kOpenPriority = 0, kClosedPriority = 10;

    // ---- designer references ------------------------------------------------------------------
    /// Parent of the skin buttons (a grid).
    Ref<SceneObject> transformToSpawnButtons;
    /// One skin button, carrying a SkinButtonUI.
    TemplateRef skinButtonTemplate;
    /// The shop screen.
    Ref<SceneObject> panel;
    /// The reward panel.
    Ref<SceneObject> skinRewardUIPanel;
    /// The swinging backdrop of the reward picture.
    Ref<SceneObject> rewardIllustrationBG;
    /// Picture of the won skin.
    Ref<UiImage> rewardIllustration;
    /// Spinning glow behind the reward.
    Ref<SceneObject> rewardGlow;
    /// The menu button that opens the shop.
    Ref<SceneObject> skinsUIButton;
    /// Spinning glow behind that button.
    Ref<SceneObject> skinsUIButtonGlow;
    /// Buys the skin being tried.
    Ref<Button> buyButton;
    /// The advert button for a random skin.
    Ref<SceneObject> randomSkinButton;
    /// The buy button's price.
    Ref<Text> buyButtonText;

    // ---- state -------------------------------------------------------------------------------
    /// The button of each skin, made on the first frame.
    std::map<const SkinData*, Ref<SkinButtonUI>> skinButtonsDict;
    /// The selection: the skin worn or tried on the player's character; none when bare.
    SkinRef currentSkinData;
    /// The skin shown on the reward panel.
    SkinRef currentSkinRewardData;
    /// The reward backdrop's swing.
    Sequence rewardSequence;
    /// The reward glow's spin.
    Tween glowTween;

    void Start() override;

    // ---- bound to the screen's buttons ----------------------------------------------------
    /// Opens the shop; the selection is the registered skin.
    void Show();
    /// Closes the shop, putting the registered skin back on over a tried one.
    void Quit();
    /// Buys the skin being tried (the buy button is tappable only when the coins covered it).
    void BuySkin();
    /// Shows a rewarded advert; a watched one gives a random skin not yet bought.
    void GetRandomSkin();
    /// Closes the reward panel and gives the won skin, which is then worn.
    void CloseSkinRewardUI();
    /// Takes the tried skin off.
    void StopTryingSkin();

    // ---- used by the skin buttons ---------------------------------------------------------
    /// Tries a skin not bought; trying the tried skin again takes it off.
    void TrySkin(SkinRef skinData);
    /// Wears a bought skin and registers it; the worn skin again takes it off (none: bare).
    void SetSkin(SkinRef skinData);
    /// Puts the registered skin back on when the selection is another one.
    void SetCurrentPlayerSkin();

    /// "150 <sprite=0>": the price shortened (1K from a thousand) and the coin picture.
    static std::string PriceText(int cost);
    /// Whether the shop screen is showing.
    bool isOpen() const;

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<SkinsUI>& type);

private:
    void SetBuyButton(bool activate);
    void SetSkinRewardUI(SkinRef skinData);
    void PlaySkinRewardLoop();
    /// The selection becomes `skin` (none: nothing); the buttons' frames follow.
    void Select(SkinRef skin);
    SkinButtonUI* ButtonOf(const SkinData& skin) const;
    /// The player's skin setter registered with the level manager, or null.
    SkinSetter* PlayerSetter() const;
};
