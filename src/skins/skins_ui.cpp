/*
 * Drives the skin shop around one selection, currentSkinData, which the character's look, the
 * button frames and the buy button are made to follow. Taps come in through TrySkin for skins not
 * bought and SetSkin for bought ones; both undress the character and clear the selection first,
 * then dress it again unless the tap was on the selected skin. Skins become owned by two paths,
 * BuySkin and the advert's reward panel, and both mark the skin bought before the buttons are
 * refreshed. Start has to fill the button map before frames can follow the selection.
 */
#include "skins/skins_ui.h"

#include "control/custom_cam.h"
#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "platform/assets/instantiate.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/services/ad_service.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "skins/skin_button_ui.h"
#include "skins/skin_manager.h"
#include "skins/skin_settings.h"
#include "skins/skin_setter.h"
#include "ui/extensions.h"

namespace {
AdService* Ads(World& world) { return world.Get<AdService>(); }

// Called as ::Show inside SkinsUI, because the class's own Show() hides this name there. An empty
// reference is skipped, so callers need no check.
void Show(const Ref<SceneObject>& o, bool on) {
    if (SceneObject* obj = o.get()) obj->SetActive(on);
}

nlohmann::json SkinName(const SkinRef& s) { return s ? nlohmann::json(s->identifier) : nlohmann::json(); }
}  // namespace

// The label drops the remainder: a cost of 1,500 reads "1K", while BuySkin charges the exact
// 1,500.
std::string SkinsUI::PriceText(int cost) { return Extensions::KiloFormat(cost, true) + " <sprite=0>"; }

bool SkinsUI::isOpen() const { return panel && panel->activeSelf(); }

void SkinsUI::Start() {
    if (SkinManager* catalogue = SkinManager::Instance.get()) {
        SceneObject* parent = transformToSpawnButtons.get();
        for (const SkinRef& skin : catalogue->loadedSkins) {
            SceneObject* copy = Instantiate(skinButtonTemplate, parent);
            SkinButtonUI* button = copy ? copy->GetComponent<SkinButtonUI>() : nullptr;
            // A copy without a SkinButtonUI gets no map entry, so ButtonOf returns null for that
            // skin and its callers skip the button.
            if (!button) continue;
            button->SetupSkin(skin, this);
            // The key is the skin's address, so a lookup needs the same SkinData object, not an
            // equal one.
            skinButtonsDict[skin.get()] = button;
        }
    }
    // Never unsubscribed: the shop lives as long as the main scene; the handlers hold a checked
    // reference, so a destroyed shop is simply skipped.
    Ref<SkinsUI> self(this);
    if (GameManager* game = GameManager::Instance.get())
        game->OnGameStarted.Subscribe([self] {
            if (self) ::Show(self->skinsUIButton, false);
        });
    if (LevelManager* levels = LevelManager::Instance.get())
        levels->NewLevelFinishedLoading.Subscribe([self](int) {
            if (self) ::Show(self->skinsUIButton, true);
        });
    // Yoyo with -1 loops runs for good: 1 to 1.05 in half a second, then back to 1 in the next.
    if (SceneObject* button = skinsUIButton.get())
        Tween::Scale(button->transform, kPulseScale, kPulseTime).SetLoops(-1, LoopType::Yoyo);
    // Incremental loops start where the last one ended (7, 14, 21 degrees and so on), and the
    // linear ease keeps the speed even across the joins.
    if (SceneObject* glow = skinsUIButtonGlow.get())
        Tween::LocalRotate(glow->transform, {0, 0, kButtonGlowTurn}, kGlowTime)
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Incremental);
}

// Looked up at each call instead of being kept, so the caller gets the setter the level manager
// holds at that moment. Null when there is no level manager, no setter, or an object of another
// type.
SkinSetter* SkinsUI::PlayerSetter() const {
    LevelManager* levels = LevelManager::Instance.get();
    return levels ? dynamic_cast<SkinSetter*>(levels->currentPlayerSkinSetter.get()) : nullptr;
}

SkinButtonUI* SkinsUI::ButtonOf(const SkinData& skin) const {
    auto it = skinButtonsDict.find(&skin);
    return it == skinButtonsDict.end() ? nullptr : it->second.get();
}

// Changes only the selection and the frames; dressing the character, the store and the buy button
// are left to the caller. The selection is set before the loop because each button is compared
// with it, and a null one clears every frame.
void SkinsUI::Select(SkinRef skin) {
    currentSkinData = std::move(skin);
    for (auto& [data, button] : skinButtonsDict)
        if (SkinButtonUI* b = button.get()) b->SetSelected(currentSkinData && data == currentSkinData.get());
}

// With true it reads cost from the selection, so Select must have run first; true without a
// selection acts like false. The buy and advert buttons take turns: showing one hides the other.
void SkinsUI::SetBuyButton(bool activate) {
    if (activate && currentSkinData) {
        if (Button* buy = buyButton.get()) {
            buy->object().SetActive(true);
            // Decided here, once: not refreshed while the skin is tried.
            GameManager* game = GameManager::Instance.get();
            // Coins equal to the cost are enough: 150 coins can buy a skin of 150, 149 cannot.
            buy->interactable = game && game->GetCoins() >= currentSkinData->cost;
        }
        if (Text* price = buyButtonText.get()) price->SetText(PriceText(currentSkinData->cost));
        ::Show(randomSkinButton, false);
        return;
    }
    if (Button* buy = buyButton.get()) buy->object().SetActive(false);
    // The advert has nothing to give once every skin is bought.
    SkinManager* catalogue = SkinManager::Instance.get();
    // Stays false without a catalogue, which hides the advert button. The store is read here, so a
    // skin just gained must be marked bought before this runs.
    bool anyLeft = false;
    if (catalogue)
        for (const SkinRef& skin : catalogue->loadedSkins) anyLeft = anyLeft || !SkinSettings::IsBought(world(), *skin);
    ::Show(randomSkinButton, anyLeft);
}

void SkinsUI::Show() {
    ::Show(panel, true);
    ::Show(skinRewardUIPanel, false);
    ::Show(skinsUIButton, false);
    if (CustomCam* rig = CustomCam::Instance.get()) rig->SetPriority(kOpenPriority);
    SetBuyButton(false);
    SkinManager* catalogue = SkinManager::Instance.get();
    // Marks the registered skin as selected without dressing the character.
    Select(catalogue ? catalogue->GetRegisteredSkin() : nullptr);
    world().TraceEvent("skin_shop", {{"open", true}, {"selection", SkinName(currentSkinData)}});
}

void SkinsUI::TrySkin(SkinRef skinData) {
    // Read before Select(nullptr) clears the selection; afterwards a second tap could not be told
    // from a first. Tapping A, then B, then B again tries A, swaps it for B, then leaves nothing
    // on.
    const bool wasSelected = skinData && skinData == currentSkinData;
    SetBuyButton(false);
    SkinSetter* player = PlayerSetter();
    if (player) player->RemoveSkin();
    Select(nullptr);
    world().TraceEvent("skin_try", {{"skin", SkinName(skinData)}, {"on", skinData && !wasSelected}});
    // A second tap on the tried skin takes it off.
    if (!skinData || wasSelected) return;
    Select(skinData);
    if (player) player->SetSkin(skinData, true);
    // Comes after Select, since the price and the coin check use the selected skin.
    SetBuyButton(true);
}

// Wearing works as a toggle, so passing the skin already selected takes it off. The skin must be
// bought beforehand, as ownership is not checked here.
void SkinsUI::SetSkin(SkinRef skinData) {
    if (!skinData) {
        SkinSettings::SetCurrentPlayerSkin(world(), "");
        SetBuyButton(false);
        if (SkinSetter* player = PlayerSetter()) player->RemoveSkin();
        Select(nullptr);
        world().TraceEvent("skin_wear", {{"skin", nullptr}});
        return;
    }
    // Taken before the selection is cleared below, as in TrySkin.
    const bool wasSelected = skinData == currentSkinData;
    SetBuyButton(false);
    SkinSetter* player = PlayerSetter();
    if (player) player->RemoveSkin();
    Select(nullptr);
    if (wasSelected) {
        // A second tap on the worn skin leaves the character bare.
        SkinSettings::SetCurrentPlayerSkin(world(), "");
        world().TraceEvent("skin_wear", {{"skin", nullptr}});
        return;
    }
    Select(skinData);
    SkinSettings::SetCurrentPlayerSkin(world(), skinData->identifier);
    if (player) player->SetSkin(skinData, true);
    world().TraceEvent("skin_wear", {{"skin", skinData->identifier}});
}

void SkinsUI::BuySkin() {
    SkinRef skin = currentSkinData;
    // Only a skin being tried is for sale; one already bought is never paid for twice.
    if (!skin || SkinSettings::IsBought(world(), *skin)) return;
    // Marked bought ahead of SetBuyButton(false) at the end, which then leaves the advert button
    // hidden if this was the last skin. SetSkin is not called: the tried skin is already on the
    // character and selected, so the call would take it off.
    SkinSettings::SetBought(world(), *skin);
    SkinSettings::SetCurrentPlayerSkin(world(), skin->identifier);
    if (SkinButtonUI* button = ButtonOf(*skin)) button->SkinBought();
    GameManager* game = GameManager::Instance.get();
    // A purchase is a negative addition: a cost of 150 adds -150. The trace below therefore
    // reports the coins left after paying.
    if (game) game->AddCoins(-skin->cost);
    world().TraceEvent("skin_bought",
                       {{"skin", skin->identifier}, {"cost", skin->cost}, {"coins", game ? game->GetCoins() : 0}});
    SetBuyButton(false);
}

void SkinsUI::StopTryingSkin() {
    SetBuyButton(false);
    if (SkinSetter* player = PlayerSetter()) player->RemoveSkin();
    Select(nullptr);
}

// Does nothing without a selection. Equal identifiers also stop here, because handing SetSkin the
// selected skin again would take it off.
void SkinsUI::SetCurrentPlayerSkin() {
    if (!currentSkinData) return;
    if (currentSkinData->identifier == SkinSettings::CurrentPlayerSkin(world())) return;
    SkinManager* catalogue = SkinManager::Instance.get();
    SetSkin(catalogue ? catalogue->GetRegisteredSkin() : nullptr);
}

void SkinsUI::Quit() {
    // Runs before the closing trace, so the reported selection is the one left after a tried skin
    // was replaced.
    SetCurrentPlayerSkin();
    ::Show(panel, false);
    ::Show(skinsUIButton, true);
    if (CustomCam* rig = CustomCam::Instance.get()) rig->SetPriority(kClosedPriority);
    world().TraceEvent("skin_shop", {{"open", false}, {"selection", SkinName(currentSkinData)}});
}

void SkinsUI::GetRandomSkin() {
    Ref<SkinsUI> self(this);
    // The skin is drawn only once the advert has been watched, so the choice reflects what is
    // bought at that time. No catalogue or no skin left means no reward panel.
    auto closed = [self](bool earned) {
        // The advert may close after the shop is gone (the run ends).
        if (!self || !earned) return;
        Log::Info("GetRandomSkin");
        SkinManager* catalogue = SkinManager::Instance.get();
        if (SkinRef skin = catalogue ? catalogue->GetNonBoughtRandomSkin() : nullptr) self->SetSkinRewardUI(skin);
    };
    // Without an advert service the handler runs at once with false, and nothing is given.
    if (AdService* ads = Ads(world())) ads->ShowRewardedVideo(closed);
    else closed(false);
}

// Needs a skin, since it is dereferenced without a check. The skin is only shown here; it becomes
// owned in CloseSkinRewardUI.
void SkinsUI::SetSkinRewardUI(SkinRef skinData) {
    currentSkinRewardData = skinData;
    world().TraceEvent("skin_reward", {{"skin", SkinName(skinData)}, {"phase", "shown"}});
    ::Show(skinRewardUIPanel, true);
    if (UiImage* picture = rewardIllustration.get())
        if (skinData->illustrationSprite) picture->sprite = skinData->illustrationSprite.sprite;
    if (SceneObject* backdrop = rewardIllustrationBG.get()) {
        // Starts from nothing so that the pop to full size is seen again for each reward, and the
        // rotation is reset so the swing starts upright.
        backdrop->transform.SetLocalScale({0, 0, 0});
        Tween::Scale(backdrop->transform, 1, kRewardPopTime).SetEase(Ease::OutElastic);
        backdrop->transform.SetLocalRotation(Quat());
    }
    PlaySkinRewardLoop();
    // Ends an earlier endless spin before its handle is overwritten, after which it could no
    // longer be stopped.
    glowTween.Kill();
    if (SceneObject* glow = rewardGlow.get())
        glowTween = Tween::LocalRotate(glow->transform, {0, 0, kRewardGlowTurn}, kGlowTime)
                        .SetEase(Ease::Linear)
                        .SetLoops(-1, LoopType::Incremental);
}

void SkinsUI::PlaySkinRewardLoop() {
    SceneObject* backdrop = rewardIllustrationBG.get();
    if (!backdrop) return;
    // Both ends, 5 and 9, are meant to be drawn, hence the + 1. Draws of 6 and 8 swing the
    // backdrop to -6 and then to 8 degrees in 1.5 seconds, and the next round draws afresh.
    const float left = static_cast<float>(Random::Range(kSwingMin, kSwingMax + 1));
    const float right = static_cast<float>(Random::Range(kSwingMin, kSwingMax + 1));
    Ref<SkinsUI> self(this);
    // Each round replaces the handle, so CloseSkinRewardUI kills the round that is running.
    rewardSequence = Sequence::Create();
    rewardSequence.Append(Tween::LocalRotate(backdrop->transform, {0, 0, -left}, kSwingTime))
        .Append(Tween::LocalRotate(backdrop->transform, {0, 0, right}, kSwingTime))
        .OnComplete([self] {
            if (self) self->PlaySkinRewardLoop();
        });
}

void SkinsUI::CloseSkinRewardUI() {
    ::Show(skinRewardUIPanel, false);
    rewardSequence.Kill();
    glowTween.Kill();
    SkinRef skin = std::move(currentSkinRewardData);
    // Leaves the field empty for certain after the move, so closing the panel a second time gives
    // nothing.
    currentSkinRewardData.reset();
    if (!skin) return;
    // Ownership is stored first, because the steps below refresh the advert button and wear the
    // skin as a bought one.
    SkinSettings::SetBought(world(), *skin);
    SkinSettings::SetCurrentPlayerSkin(world(), skin->identifier);
    if (SkinButtonUI* button = ButtonOf(*skin)) button->SkinBought();
    world().TraceEvent("skin_reward", {{"skin", skin->identifier}, {"phase", "given"}});
    SetBuyButton(false);
    SetSkin(skin);
}

void SkinsUI::Describe(TypeBuilder<SkinsUI>& type) {
    // TrySkin, SetSkin and SetCurrentPlayerSkin are not registered, as the skin buttons use them
    // from code.
    type.Doc("The skin shop screen: a button per skin, try-on, buy, wear and take off, and a free skin for an advert")
        .Field("transformToSpawnButtons", &SkinsUI::transformToSpawnButtons, "Parent of the skin buttons", kRequired)
        .Field("skinButtonTemplate", &SkinsUI::skinButtonTemplate, "One skin button, carrying a SkinButtonUI",
               kRequired)
        .Field("panel", &SkinsUI::panel, "The shop screen", kRequired)
        .Field("skinRewardUIPanel", &SkinsUI::skinRewardUIPanel, "The reward panel", kRequired)
        .Field("rewardIllustrationBG", &SkinsUI::rewardIllustrationBG, "The swinging backdrop of the reward picture")
        .Field("rewardIllustration", &SkinsUI::rewardIllustration, "Picture of the won skin")
        .Field("rewardGlow", &SkinsUI::rewardGlow, "Spinning glow behind the reward")
        .Field("skinsUIButton", &SkinsUI::skinsUIButton, "The menu button that opens the shop", kRequired)
        .Field("skinsUIButtonGlow", &SkinsUI::skinsUIButtonGlow, "Spinning glow behind the shop button")
        .Field("buyButton", &SkinsUI::buyButton, "Buys the skin being tried", kRequired)
        .Field("randomSkinButton", &SkinsUI::randomSkinButton, "The advert button for a random skin", kRequired)
        .Field("buyButtonText", &SkinsUI::buyButtonText, "The buy button's price")
        .Method("Show", &SkinsUI::Show, "Opens the shop")
        .Method("Quit", &SkinsUI::Quit, "Closes the shop, putting the registered skin back on over a tried one")
        .Method("BuySkin", &SkinsUI::BuySkin, "Buys the skin being tried")
        .Method("GetRandomSkin", &SkinsUI::GetRandomSkin, "A rewarded advert for a random skin not yet bought")
        .Method("CloseSkinRewardUI", &SkinsUI::CloseSkinRewardUI, "Closes the reward panel and gives the won skin")
        .Method("StopTryingSkin", &SkinsUI::StopTryingSkin, "Takes the tried skin off");
}
