#include "platform/services/no_ad_service.h"

void NoAdService::DoShowInterstitial(ClosedCallback onClosed, float /*delay*/, bool /*force*/) {
    onClosed();  // skipped: the caller goes on as if the advert had closed
}

bool NoAdService::DoIsRewardedVideoAvailable() { return false; }

void NoAdService::DoShowRewardedVideo(RewardCallback onClosed) { onClosed(false); }
