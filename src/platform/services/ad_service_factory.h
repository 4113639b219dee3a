#pragma once
// Picks the advert service by name, as the program's command line gives it.

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/services/ad_service.h"

/// Makes the advert service called `kind`: "instant" (InstantAdService, with a rewarded advert
/// always ready and watched to the end) or "none" (NoAdService: no advert at all, no rewarded advert ready); nullptr for any other name. With `dataDir`, the service appends its
/// analytics reports to `dataDir`/analytics.jsonl.
/// The "simulated" service (a full-screen placeholder advert with a countdown) needs the user
/// interface, so the UI layer adds that name on top of this function.
std::unique_ptr<AdService> MakeAdService(std::string_view kind,
                                         const std::optional<std::filesystem::path>& dataDir = std::nullopt);
