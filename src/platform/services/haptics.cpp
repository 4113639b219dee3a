/*
 * Brings each vibration request into range, then hands the same values to the observer and to the
 * device-specific DoVibrate.
 */
#include "platform/services/haptics.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
float Clamped(float value, float high) {
    // NaN needs its own test because its comparisons are all false, so std::clamp would return it
    // unchanged. With a limit of 1, 1.7 becomes 1 and -0.2 becomes 0.
    if (std::isnan(value)) return 0.0f;
    return std::clamp(value, 0.0f, high);
}
}  // namespace

Haptics::Haptics() = default;
Haptics::~Haptics() = default;

void Haptics::SetObserver(ServiceObserver observer) { observer_ = std::move(observer); }

void Haptics::Vibrate(float intensity, float sharpness, float seconds) {
    intensity = Clamped(intensity, 1.0f);
    sharpness = Clamped(sharpness, 1.0f);
    seconds = Clamped(seconds, kMaxSeconds);
    if (observer_) {
        observer_("Vibrate", {{"intensity", intensity}, {"sharpness", sharpness}, {"seconds", seconds}});
    }
    DoVibrate(intensity, sharpness, seconds);
}
