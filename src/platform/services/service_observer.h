#pragma once
// The hook through which the platform services report every call they take, so the program
// can write them to its run trace.

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <string_view>

/// Receives the name of a service call ("ShowInterstitial", "Vibrate", ...) and its arguments
/// as a JSON object, at the moment the call is made. Runs on the caller's thread, the main one.
using ServiceObserver = std::function<void(std::string_view call, const nlohmann::json& args)>;
