/*
 * Runs a timed offer that ends in either a revive or the end of the game. SetUI opens it, Update
 * counts it down frame by frame, and SeeRewardedAd stops the count and leaves the decision to the
 * advert's answer. The flag isOn links them: CountDown does nothing while it is false, so a
 * stopped clock can't end the game by itself. No advert, no time left and no reward all lead to
 * the same GameOver helper.
 */
#include "ui/get_saved_ui.h"

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/services/ad_service.h"
#include "platform/tween/tween.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "ui/game_events.h"
#include "ui/revivable.h"

namespace {
constexpr float kPunch = 0.2f;      // scale added at the height of the number's punch
constexpr float kPunchTime = 0.5f;  // seconds of the punch

void GameOver() {
    if (GameEvents* game = GameEvents::Current.get()) game->GameOver();
}
}  // namespace

void GetSavedUI::Update() { CountDown(); }

void GetSavedUI::SetUI() {
    AdService* ads = world().Get<AdService>();
    if (!ads || !ads->IsRewardedVideoAvailable()) {
        world().TraceEvent("revive_offer", {{"phase", "unavailable"}});
        GameOver();
        return;
    }
    // A repeated call keeps the time already used up instead of starting again from five.
    if (isOn) {
        world().TraceEvent("revive_offer", {{"phase", "running"}});
        return;
    }
    if (panel) panel->SetActive(true);
    timeRemaining = kCountdown;
    lastIntOnTimeRemaining = static_cast<int>(kCountdown);
    // Set directly rather than through ShowNumber, so the opening number appears without a punch.
    if (counterText) counterText->SetText("{0}", lastIntOnTimeRemaining);
    if (counterImage) counterImage->fillAmount = 1;
    isOn = true;
    world().TraceEvent("revive_offer", {{"phase", "opened"}, {"seconds", kCountdown}});
}

void GetSavedUI::ShowNumber(int n) {
    if (!counterText) return;
    counterText->SetText("{0}", n);
    Tween::PunchScale(counterText->transform(), {kPunch, kPunch, kPunch}, kPunchTime, 1, 1);
}

void GetSavedUI::CountDown() {
    if (!isOn) return;
    timeRemaining -= Time::deltaTime();
    if (counterImage) counterImage->fillAmount = timeRemaining / kCountdown;
    // The number steps down only once the time falls below the next lower second: 5 stands until
    // less than 4 seconds remain, so 3.98 left shows 4. With 1 showing, the step to 0 comes below
    // zero, in the same frame that closes the offer.
    if (timeRemaining < static_cast<float>(lastIntOnTimeRemaining - 1)) {
        --lastIntOnTimeRemaining;
        ShowNumber(lastIntOnTimeRemaining);
        world().TraceEvent("revive_tick", {{"shows", lastIntOnTimeRemaining}, {"left", timeRemaining}});
    }
    if (timeRemaining < 0) {
        // Cleared before GameOver, so later updates return early and this branch is not taken
        // again for the same offer.
        isOn = false;
        if (panel) panel->SetActive(false);
        world().TraceEvent("revive_declined", {{"reason", "time"}});
        GameOver();
    }
}

void GetSavedUI::SeeRewardedAd() {
    // The countdown stops where it is; the panel stays until the advert's answer.
    isOn = false;
    world().TraceEvent("revive_offer", {{"phase", "advert"}, {"left", timeRemaining}});
    AdService* ads = world().Get<AdService>();
    Ref<GetSavedUI> self(this);
    auto answered = [self](bool earned) {
        // The answer may come after the HUD is gone (the run ends): nothing is left to revive.
        if (!self) return;
        if (self->panel) self->panel->SetActive(false);
        if (earned) {
            Log::Info("Respawn");
            self->world().TraceEvent("revive_taken");
            if (GameEvents* game = GameEvents::Current.get()) game->ClearGameOver();
            if (Revivable* player = self->world().FindFirst<Revivable>()) player->Save();
        } else {
            self->world().TraceEvent("revive_declined", {{"reason", "advert"}});
            GameOver();
        }
    };
    // Without a service the refusal is delivered on the spot, so the panel still closes and the
    // game ends instead of waiting on a stopped countdown.
    if (ads) ads->ShowRewardedVideo(answered);
    else answered(false);
}

void GetSavedUI::Describe(TypeBuilder<GetSavedUI>& type) {
    type.Doc(
            "The revive offer: a five-second countdown ring and number; a watched rewarded advert revives the player, "
            "otherwise the game is over")
        .Field("panel", &GetSavedUI::panel, "The offer panel with its watch-advert button", kRequired)
        .Field("counterImage", &GetSavedUI::counterImage, "The countdown ring, filled from 1 to 0", kRequired)
        .Field("counterText", &GetSavedUI::counterText, "The seconds left", kRequired)
        .Method("SetUI", &GetSavedUI::SetUI, "Opens the offer, or ends the game when no advert is ready")
        .Method("SeeRewardedAd", &GetSavedUI::SeeRewardedAd, "Shows the rewarded advert that revives the player");
}
