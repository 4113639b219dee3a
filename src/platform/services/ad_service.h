#pragma once
// The publisher's advertising and analytics service, as the game calls it: interstitial and
// rewarded adverts, the reports that a game started or finished, and the service's own
// settings panel.
//
// The public calls are the same for every kind of service and do the shared work: each call
// is reported to the observer (for the run trace), the two reports are appended to the
// analytics log when one is set, and advert callbacks are made to run at most once. The
// kinds differ only in the protected Do* operations.
//
// A world's objects find the service added to it with `world().Get<AdService>()`, whatever
// its kind.
//
// Main thread only. Advert callbacks run on the main thread too, either inside the Show call
// (when nothing is shown) or later, while the service still exists.

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string_view>

#include "platform/core/world.h"
#include "platform/services/service_observer.h"

class AnalyticsLog;

class AdService : public FindableSystem<AdService> {
public:
    /// Runs once when an interstitial advert has closed, or at once when none could be shown.
    using ClosedCallback = std::function<void()>;
    /// Runs once when a rewarded advert has closed; `earned` is true only when it was watched
    /// to the end (and false at once when none could be shown).
    using RewardCallback = std::function<void(bool earned)>;

    virtual ~AdService();
    AdService(const AdService&) = delete;
    AdService& operator=(const AdService&) = delete;

    /// Shows an interstitial advert. `delay` is in seconds, −1 for the service's own choice;
    /// `force` skips the service's frequency cap. The game always passes −1 and false.
    /// Reported as "ShowInterstitial" {delay, force}, then "InterstitialClosed" {} on closing.
    void ShowInterstitial(ClosedCallback onClosed, float delay = -1.0f, bool force = false);
    /// Whether a rewarded advert is ready to show. Reported as "IsRewardedVideoAvailable"
    /// {available}.
    bool IsRewardedVideoAvailable();
    /// Shows a rewarded advert. Reported as "ShowRewardedVideo" {}, then "RewardedVideoClosed"
    /// {earned} on closing.
    void ShowRewardedVideo(RewardCallback onClosed);
    /// Analytics: play of the level with `buildIndex` has started. Reported as "GameStarted"
    /// {buildIndex} and appended to the analytics log.
    void GameStarted(int buildIndex);
    /// Analytics: a level ended, won or lost, with `score` (the game sends 0). Reported as
    /// "GameFinished" {won, score} and appended to the analytics log.
    void GameFinished(bool won, int score);
    /// Opens the service's own settings panel. Reported as "OpenSettingsPanel" {}.
    void OpenSettingsPanel();

    /// Receives every call above (and the advert closings); pass nullptr to remove.
    void SetObserver(ServiceObserver observer);
    /// Where GameStarted and GameFinished are appended; nullptr (the default) keeps no log.
    void SetAnalyticsLog(std::unique_ptr<AnalyticsLog> log);
    /// The analytics log, or nullptr.
    AnalyticsLog* GetAnalyticsLog() const { return analytics_.get(); }

protected:
    AdService();

    // Each kind must call `onClosed` exactly once; a second call is ignored with a warning.
    virtual void DoShowInterstitial(ClosedCallback onClosed, float delay, bool force) = 0;
    virtual bool DoIsRewardedVideoAvailable() = 0;
    virtual void DoShowRewardedVideo(RewardCallback onClosed) = 0;
    virtual void DoOpenSettingsPanel() {}
    // Hooks after the shared reporting, for kinds that count or forward the reports.
    virtual void DoGameStarted(int /*buildIndex*/) {}
    virtual void DoGameFinished(bool /*won*/, int /*score*/) {}

private:
    void Report(std::string_view call, const nlohmann::json& args) const;

    ServiceObserver observer_;
    std::unique_ptr<AnalyticsLog> analytics_;
};
