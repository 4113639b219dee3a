/*
 * Shows the end-of-level panel, sells a coin bonus for a rewarded advert and announces the bonus
 * once claimed. Start subscribes to two game events: the end of the game opens the panel, and a
 * change in coins refreshes the offered amount while isOpen is set. WatchAdToMultiply grants the
 * coins when the advert's answer arrives and then opens the reward panel, whose amount rocks until
 * CloseReward. Next is separate from all this: it reports the level complete and hides the main
 * panel.
 */
#include "ui/level_complete_ui.h"

#include "platform/core/random.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/services/ad_service.h"
#include "platform/ui/text.h"
#include "ui/game_events.h"

namespace {
constexpr const char* kAmountFormat = "+{0}<sprite=0>";
constexpr float kButtonPulseScale = 1.1f;
constexpr float kButtonPulseTime = 0.5f;   // seconds of one swell of the offer button
constexpr float kRewardPopTime = 0.5f;     // seconds of the claimed amount's pop
constexpr float kRockTime = 0.75f;         // seconds of one swing of the claimed amount
constexpr int kMinRock = 5, kMaxRock = 9;  // degrees of a swing, whole numbers

// Worked out afresh at each call, so it follows the level's coins: 12 coins give 36. Without a
// game it is 0.
int Bonus() { return LevelCompleteUI::kMultiplier * (GameEvents::Current ? GameEvents::Current->LevelCoins() : 0); }
}  // namespace

void LevelCompleteUI::Start() {
    // Never unsubscribed: the screen lives as long as the main scene; a destroyed one is skipped.
    Ref<LevelCompleteUI> self(this);
    GameEvents* game = GameEvents::Current.get();
    if (!game) return;
    game->GameEndedEvent().Subscribe([self] {
        if (self) self->SetLevelCompletedUI();
    });
    game->CoinsChangedEvent().Subscribe([self] {
        if (self) self->OnCoinChanged();
    });
}

void LevelCompleteUI::ShowOffer() {
    if (additionText) additionText->SetText(kAmountFormat, Bonus());
}

void LevelCompleteUI::SetLevelCompletedUI() {
    if (panel) panel->SetActive(true);
    if (watchAdToMultiplyButton) {
        watchAdToMultiplyButton->SetActive(true);
        watchAdToMultiplyButton->transform.SetLocalScale({1, 1, 1});
        // The screen may open more than once, and the pulse has no end of its own. The old one is
        // stopped and the scale put back to 1, so the new swell runs between 1 and 1.1 instead of
        // starting from wherever the last one stood.
        buttonAnimationTween.Kill();
        buttonAnimationTween = Tween::Scale(watchAdToMultiplyButton->transform, kButtonPulseScale, kButtonPulseTime)
                                   .SetLoops(-1, LoopType::Yoyo);
    }
    // Called directly because isOpen is still false here, and OnCoinChanged would skip the
    // refresh.
    ShowOffer();
    isOpen = true;
    world().TraceEvent("level_complete_screen", {{"phase", "opened"}, {"offer", Bonus()}});
}

void LevelCompleteUI::OnCoinChanged() {
    if (isOpen) ShowOffer();
}

void LevelCompleteUI::Next() {
    world().TraceEvent("level_complete_screen", {{"phase", "next"}});
    if (GameEvents* game = GameEvents::Current.get()) game->LevelComplete();
    if (panel) panel->SetActive(false);
    isOpen = false;
}

void LevelCompleteUI::WatchAdToMultiply() {
    world().TraceEvent("level_complete_screen", {{"phase", "advert"}, {"offer", Bonus()}});
    Ref<LevelCompleteUI> self(this);
    auto answered = [self](bool earned) {
        // The answer may come after the panel was closed: the coins are still granted.
        if (!self) return;
        if (earned) {
            // Read when the answer arrives, not at the tap, so coins that landed in between count.
            // The local keeps the granted and the traced amount equal.
            const int bonus = Bonus();
            if (GameEvents* game = GameEvents::Current.get()) game->AddCoins(bonus);
            self->world().TraceEvent("level_complete_reward", {{"coins", bonus}});
        } else {
            self->world().TraceEvent("level_complete_reward", {{"coins", 0}, {"declined", true}});
        }
        // Hidden on either answer: a declined advert uses up the offer too, until the panel is
        // next opened.
        if (self->watchAdToMultiplyButton) self->watchAdToMultiplyButton->SetActive(false);
        if (earned) self->SetupCoinsRewardUI();
    };
    // Without a service the answer is an immediate refusal, so the button still goes away.
    if (AdService* ads = world().Get<AdService>()) ads->ShowRewardedVideo(answered);
    else answered(false);
}

void LevelCompleteUI::SetupCoinsRewardUI() {
    if (rewardPanel) rewardPanel->SetActive(true);
    if (!rewardPanelText) return;
    rewardPanelText->SetText(kAmountFormat, Bonus());
    Transform& t = rewardPanelText->transform();
    // Starts from nothing so that the elastic ease has something to grow; it swings past full size
    // before settling at 1.
    t.SetLocalScale({0, 0, 0});
    Tween::Scale(t, 1, kRewardPopTime).SetEase(Ease::OutElastic);
    PlayRotationRewardLoop();
}

void LevelCompleteUI::PlayRotationRewardLoop() {
    if (!rewardPanelText) return;
    Transform& t = rewardPanelText->transform();
    // The upper bound is exclusive, hence the + 1 that lets 9 degrees come up.
    const float a = static_cast<float>(Random::Range(kMinRock, kMaxRock + 1));
    const float b = static_cast<float>(Random::Range(kMinRock, kMaxRock + 1));
    Ref<LevelCompleteUI> self(this);
    // Each round is a new sequence of two swings, 1.5 seconds together, and its completion starts
    // the next with new angles. With a = 7 and b = 5 the amount turns to -7 degrees, then to 5,
    // and the next round sets off from there. The member holds the current round, so CloseReward
    // can reach it.
    rewardRotationSequence = Sequence::Create();
    rewardRotationSequence.Append(Tween::Rotate(t, {0, 0, -a}, kRockTime))
        .Append(Tween::Rotate(t, {0, 0, b}, kRockTime))
        .OnComplete([self] {
            if (self) self->PlayRotationRewardLoop();
        });
}

void LevelCompleteUI::CloseReward() {
    if (rewardPanel) rewardPanel->SetActive(false);
    // The rocking renews itself on completion, so hiding the panel would not end it; killing the
    // current round breaks the chain.
    rewardRotationSequence.Kill();
    world().TraceEvent("level_complete_screen", {{"phase", "reward_closed"}});
}

// OnCoinChanged is not among the operations, as it is reached through the subscription made in
// Start.
void LevelCompleteUI::Describe(TypeBuilder<LevelCompleteUI>& type) {
    type.Doc(
            "The level complete screen: offers three times the level's coins for a rewarded advert; its next "
            "control ends the level")
        .Field("panel", &LevelCompleteUI::panel, "The level complete panel", kRequired)
        .Field("rewardPanel", &LevelCompleteUI::rewardPanel, "The panel announcing a claimed bonus", kRequired)
        .Field("watchAdToMultiplyButton", &LevelCompleteUI::watchAdToMultiplyButton,
               "The button offering the bonus for a rewarded advert", kRequired)
        .Field("additionText", &LevelCompleteUI::additionText, "The bonus on offer", kRequired)
        .Field("rewardPanelText", &LevelCompleteUI::rewardPanelText, "The bonus claimed", kRequired)
        .Method("SetLevelCompletedUI", &LevelCompleteUI::SetLevelCompletedUI, "Opens the panel")
        .Method("Next", &LevelCompleteUI::Next, "Ends the level and goes on to the next")
        .Method("WatchAdToMultiply", &LevelCompleteUI::WatchAdToMultiply,
                "Offers three times the level's coins for a rewarded advert")
        .Method("CloseReward", &LevelCompleteUI::CloseReward, "Closes the reward panel");
}
