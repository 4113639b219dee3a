#pragma once
// The ad-free service: no advert is ever shown. Interstitials are skipped, and every
// rewarded offer is available and earns its reward.

#include "platform/services/ad_service.h"

class NoAdService final : public AdService {
protected:
    void DoShowInterstitial(ClosedCallback onClosed, float delay, bool force) override;
    bool DoIsRewardedVideoAvailable() override;
    void DoShowRewardedVideo(RewardCallback onClosed) override;
};
