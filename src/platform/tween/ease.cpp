/*
 * Maps progress to an eased share by closed formulas without state, and settles both ends before a
 * curve is chosen, so no formula has to land on 0 or 1 itself.
 */
#include "platform/tween/ease.h"

#include <cmath>

#include "anim/base/mathf.h"

namespace {

float OutBounce(float t) {
    constexpr float k = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return k * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return k * t * t + 0.984375f;
}

float OutElastic(float t) {
    // Period 0.3 of the tween, starting a quarter period in so the first swing rises from 0.
    constexpr float period = 0.3f, shift = period / 4;
    // At t = 1 this would give about 1.0005, which is why the caller answers the end point itself.
    return std::exp2(-10.0f * t) * std::sin((t - shift) * (2 * Mathf::PI) / period) + 1.0f;
}

}  // namespace

float EvaluateEase(Ease ease, float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * Mathf::PI / 2);
        case Ease::OutSine:
            return std::sin(t * Mathf::PI / 2);
        case Ease::InOutSine:
            return -(std::cos(Mathf::PI * t) - 1) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::Default:
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::InOutCubic: {
            float u = 1 - t;
            return t < 0.5f ? 4 * t * t * t : 1 - 4 * u * u * u;
        }
        case Ease::OutBack: {
            // s sets the overshoot: the curve peaks at about 1.1 near t = 0.58, then comes back
            // down to 1.
            constexpr float s = 1.70158f;
            float u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::OutElastic:
            return OutElastic(t);
    }
    return t;
}
