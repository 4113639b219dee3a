/*
 * Turns a service name into a ready advert service, attaching an analytics log when a data folder
 * is given. An unknown name returns before the log is made.
 */
#include "platform/services/ad_service_factory.h"

#include "platform/services/analytics_log.h"
#include "platform/services/instant_ad_service.h"
#include "platform/services/no_ad_service.h"

std::unique_ptr<AdService> MakeAdService(std::string_view kind, const std::optional<std::filesystem::path>& dataDir) {
    std::unique_ptr<AdService> service;
    if (kind == "instant") {
        // Unattended runs play every offer through: a rewarded advert is ready and watched.
        auto instant = std::make_unique<InstantAdService>();
        // Set this through the concrete type, before ownership moves to the AdService pointer,
        // which has no such setter.
        instant->SetRewardedAvailable(true);
        service = std::move(instant);
    } else if (kind == "none") {
        service = std::make_unique<NoAdService>();
    } else {
        return nullptr;
    }
    if (dataDir) service->SetAnalyticsLog(AnalyticsLog::InDataDir(*dataDir));
    return service;
}
