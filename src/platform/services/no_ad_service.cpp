#include "platform/services/no_ad_service.h"

void NoAdService::DoShowInterstitial(ClosedCallback onClosed, float /*delay*/, bool /*force*/) {
    onClosed();  // skipped: the caller goes on as if the advert had closed
}

bool NoAdService::DoIsRewardedVideoAvailable() { return true; }

void NoAdService::DoShowRewardedVideo(RewardCallback onClosed) {
    // Ad-free play is meant to ask the player a plain "take the reward?" confirmation instead
    // of an advert. That dialog belongs to the user interface, which is not built on this
    // layer; until it wraps this service, the offer earns at once.
    onClosed(true);
}
