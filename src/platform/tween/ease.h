#pragma once
// Easing functions: how a tween's progress (0..1 of one loop) maps to the share of the change
// applied. `Default` is the library's default ease, out-quad.

#include <cstdint>

enum class Ease : uint8_t {
    Default,  ///< the library default: OutQuad
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    OutBack,     ///< overshoots by about 10 % and settles
    OutBounce,   ///< falls onto the end value and bounces three times
    OutElastic,  ///< overshoots and oscillates down onto the end value
};

/// The eased share at progress `t`. Exactly 0 at t <= 0 and exactly 1 at t >= 1 for every ease;
/// back and elastic eases leave 0..1 in between.
float EvaluateEase(Ease ease, float t);
