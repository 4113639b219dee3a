/*
 * Stands in for an advert service without showing anything: it counts the calls and answers
 * adverts at once, or holds their callbacks until CloseHeldAdverts runs.
 */
#include "platform/services/instant_ad_service.h"

#include <utility>

void InstantAdService::DoShowInterstitial(ClosedCallback onClosed, float /*delay*/, bool /*force*/) {
    ++counts_.interstitials;
    if (holdAdverts_) {
        held_.push_back({std::move(onClosed), nullptr});
        return;
    }
    onClosed();
}

bool InstantAdService::DoIsRewardedVideoAvailable() {
    ++counts_.rewardedChecks;
    return rewardedAvailable_;
}

void InstantAdService::DoShowRewardedVideo(RewardCallback onClosed) {
    ++counts_.rewardedVideos;
    // Tested before holding, so an unavailable advert is answered at once even while adverts are
    // held.
    if (!rewardedAvailable_) {
        onClosed(false);  // nothing to show, so nothing earned
        return;
    }
    if (holdAdverts_) {
        held_.push_back({nullptr, std::move(onClosed)});
        return;
    }
    onClosed(rewardedEarned_);
}

int InstantAdService::CloseHeldAdverts() {
    // Callbacks may request new adverts; those join a fresh list and stay held.
    std::vector<Held> closing = std::move(held_);
    // A moved-from vector has unspecified contents, so it is emptied explicitly.
    held_.clear();
    for (Held& advert : closing) {
        // AdService always passes a wrapper, so an empty slot here means a rewarded advert, not a
        // missing callback.
        if (advert.interstitial) {
            advert.interstitial();
        } else {
            // The outcome is read at closing time, not when the advert was requested.
            advert.rewarded(rewardedEarned_);
        }
    }
    return static_cast<int>(closing.size());
}

void InstantAdService::DoOpenSettingsPanel() { ++counts_.settingsPanels; }

void InstantAdService::DoGameStarted(int buildIndex) {
    ++counts_.gamesStarted;
    lastBuildIndex_ = buildIndex;
}

void InstantAdService::DoGameFinished(bool won, int score) {
    ++counts_.gamesFinished;
    lastWon_ = won;
    lastScore_ = score;
}
