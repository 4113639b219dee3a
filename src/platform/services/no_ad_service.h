#pragma once
// The service of a run without adverts: none is ever shown. Interstitials are skipped, and no
// rewarded advert is ever ready, as on a device without a network: the offers that need one
// (the revive, the level's bonus) are not made, and a rewarded advert asked for regardless
// closes at once unearned.

#include "platform/services/ad_service.h"

class NoAdService final : public AdService {
protected:
    void DoShowInterstitial(ClosedCallback onClosed, float delay, bool force) override;
    bool DoIsRewardedVideoAvailable() override;
    void DoShowRewardedVideo(RewardCallback onClosed) override;
};
