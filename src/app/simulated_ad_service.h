#pragma once
// Desktop stand-in for the publisher's adverts: a full-screen placeholder advert drawn by the
// UI with a countdown, over the game, which is paused (time scale 0) while it shows.
//
//   interstitial  closes by itself when its countdown ends; none is shown within
//                 `interstitialCapSeconds` of the last one closing (the callback then runs
//                 at once), unless forced
//   rewarded      always ready; earns only when watched to the end of its countdown —
//                 closing it early with its close control earns nothing
//
// Countdowns run on real (unscaled) time. The advert lives on a persistent object of the
// current world, so a scene load underneath does not cut it short.

#include <functional>
#include <limits>

#include "platform/core/component.h"
#include "platform/services/ad_service.h"

class Text;

/// The advert on screen: counts down and closes. Made by SimulatedAdService.
class SimulatedAdvert final : public Component {
public:
    /// Seconds left of the countdown.
    float remaining = 0;
    /// Rewarded adverts show a close control that ends them early, without the reward.
    bool rewarded = false;
    /// The countdown label.
    Ref<Text> countdown;
    /// Runs once when the advert closes; `watched` is true when its countdown ran out.
    std::function<void(bool watched)> onClosed;

    void Update() override;
    /// Ends the advert now (the close control).
    void Close();

private:
    void Finish(bool watched);
    bool finished_ = false;
    float savedTimeScale_ = 1;
    bool paused_ = false;
    friend class SimulatedAdService;
};

class SimulatedAdService final : public AdService {
public:
    /// Length of an interstitial advert in seconds.
    float interstitialSeconds = 3;
    /// Length of a rewarded advert in seconds.
    float rewardedSeconds = 5;
    /// No interstitial within this many seconds of the last one closing.
    float interstitialCapSeconds = 30;

    /// The advert showing now, or null (a closed one is gone at once, though its object is
    /// freed at the end of the frame).
    SimulatedAdvert* showing() const { return showing_ && !showing_->finished_ ? showing_.get() : nullptr; }

protected:
    void DoShowInterstitial(ClosedCallback onClosed, float delay, bool force) override;
    bool DoIsRewardedVideoAvailable() override { return true; }
    void DoShowRewardedVideo(RewardCallback onClosed) override;
    void DoOpenSettingsPanel() override;

private:
    SimulatedAdvert* Show(const char* title, float seconds, bool rewarded, std::function<void(bool)> onClosed);
    Ref<SimulatedAdvert> showing_;
    double lastInterstitialClosed_ = -std::numeric_limits<double>::infinity();
};
