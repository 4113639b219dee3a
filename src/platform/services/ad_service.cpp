/*
 * Puts shared reporting and callback guarding around the Do* operations that each kind of service
 * supplies. A call is reported before its operation runs, except the availability check, whose
 * report carries the answer. When an advert closes, a wrapper reports the closing and then runs
 * the game's callback. That wrapper captures this, so the service must outlive its open adverts.
 */
#include "platform/services/ad_service.h"

#include <nlohmann/json.hpp>

#include <utility>

#include "platform/core/log.h"
#include "platform/services/analytics_log.h"

// The constructor and destructor are defined here because destroying the analytics_ pointer needs
// the complete AnalyticsLog type, which the header only declares.
AdService::AdService() = default;
AdService::~AdService() = default;

void AdService::SetObserver(ServiceObserver observer) { observer_ = std::move(observer); }

void AdService::SetAnalyticsLog(std::unique_ptr<AnalyticsLog> log) { analytics_ = std::move(log); }

void AdService::Report(std::string_view call, const nlohmann::json& args) const {
    if (observer_) observer_(call, args);
}

void AdService::ShowInterstitial(ClosedCallback onClosed, float delay, bool force) {
    Report("ShowInterstitial", {{"delay", delay}, {"force", force}});
    // The flag is shared by the copies std::function may make of the wrapper.
    auto closed = std::make_shared<bool>(false);
    DoShowInterstitial(
        [this, closed, onClosed = std::move(onClosed)]() {
            if (*closed) {
                Log::Warning("Adverts: an interstitial advert closed twice; the second is ignored");
                return;
            }
            *closed = true;
            // The flag is already set at this point, so a second close triggered from inside the
            // observer or the callback is caught as well.
            Report("InterstitialClosed", nlohmann::json::object());
            if (onClosed) onClosed();
        },
        delay, force);
}

bool AdService::IsRewardedVideoAvailable() {
    const bool available = DoIsRewardedVideoAvailable();
    Report("IsRewardedVideoAvailable", {{"available", available}});
    return available;
}

void AdService::ShowRewardedVideo(RewardCallback onClosed) {
    Report("ShowRewardedVideo", nlohmann::json::object());
    // Each advert gets its own flag, so closing one has no effect on another that is still open.
    auto closed = std::make_shared<bool>(false);
    DoShowRewardedVideo([this, closed, onClosed = std::move(onClosed)](bool earned) {
        if (*closed) {
            Log::Warning("Adverts: a rewarded advert closed twice; the second is ignored");
            return;
        }
        *closed = true;
        Report("RewardedVideoClosed", {{"earned", earned}});
        if (onClosed) onClosed(earned);
    });
}

void AdService::GameStarted(int buildIndex) {
    // The pair becomes a JSON object: buildIndex 3 gives {"buildIndex":3}. Observer and log
    // receive the same object, so their records agree.
    const nlohmann::json args = {{"buildIndex", buildIndex}};
    Report("GameStarted", args);
    if (analytics_) analytics_->Append("GameStarted", args);
    DoGameStarted(buildIndex);
}

void AdService::GameFinished(bool won, int score) {
    const nlohmann::json args = {{"won", won}, {"score", score}};
    Report("GameFinished", args);
    if (analytics_) analytics_->Append("GameFinished", args);
    DoGameFinished(won, score);
}

void AdService::OpenSettingsPanel() {
    Report("OpenSettingsPanel", nlohmann::json::object());
    DoOpenSettingsPanel();
}
