#pragma once
// The advert service for tests and unattended runs: nothing is shown, every advert closes at
// once (or when the test says so), the rewarded outcome is whatever the test set, and every
// call is counted.

#include <vector>

#include "platform/services/ad_service.h"

class InstantAdService final : public AdService {
public:
    /// How often each call was made since construction (or the last ResetCounts).
    struct Counts {
        int interstitials = 0;   ///< ShowInterstitial
        int rewardedChecks = 0;  ///< IsRewardedVideoAvailable
        int rewardedVideos = 0;  ///< ShowRewardedVideo
        int gamesStarted = 0;    ///< GameStarted
        int gamesFinished = 0;   ///< GameFinished
        int settingsPanels = 0;  ///< OpenSettingsPanel
    };

    /// Whether a rewarded advert reports ready (default false: no rewarded advert, as a device
    /// without a network would have). A rewarded advert shown while not ready closes at once
    /// with earned = false.
    void SetRewardedAvailable(bool available) { rewardedAvailable_ = available; }
    /// Whether a shown, ready rewarded advert is watched to the end (default true).
    void SetRewardedEarned(bool earned) { rewardedEarned_ = earned; }

    /// While on, adverts stay open instead of closing at once, until CloseHeldAdverts: for
    /// tests of what the game does while an advert is on screen. Off by default.
    void SetHoldAdverts(bool hold) { holdAdverts_ = hold; }
    /// Closes the adverts held open, oldest first; rewarded ones use the earned setting at the
    /// time of closing. Adverts requested by the callbacks stay held. Returns how many closed.
    int CloseHeldAdverts();
    /// How many adverts are held open.
    int HeldAdverts() const { return static_cast<int>(held_.size()); }

    const Counts& GetCounts() const { return counts_; }
    void ResetCounts() { counts_ = Counts{}; }
    /// Arguments of the latest reports (-1, false and 0 before the first).
    int LastStartedBuildIndex() const { return lastBuildIndex_; }
    bool LastFinishedWon() const { return lastWon_; }
    int LastFinishedScore() const { return lastScore_; }

protected:
    void DoShowInterstitial(ClosedCallback onClosed, float delay, bool force) override;
    bool DoIsRewardedVideoAvailable() override;
    void DoShowRewardedVideo(RewardCallback onClosed) override;
    void DoOpenSettingsPanel() override;
    void DoGameStarted(int buildIndex) override;
    void DoGameFinished(bool won, int score) override;

private:
    // A held advert: one of the two callbacks is set.
    struct Held {
        ClosedCallback interstitial;
        RewardCallback rewarded;
    };

    bool rewardedAvailable_ = false;
    bool rewardedEarned_ = true;
    bool holdAdverts_ = false;
    std::vector<Held> held_;
    Counts counts_;
    int lastBuildIndex_ = -1;
    bool lastWon_ = false;
    int lastScore_ = 0;
};
