/*
 * Builds each curve from its keyframes alone, either two keys with computed tangents or a list of
 * random ones. The divisions by time need a time other than zero.
 */
#include "anim/custom_curve.h"

#include <vector>

#include "platform/core/random.h"

Curve CustomCurve::SlopeUpEasyIn(float time, float intensity) {
    // Tangents are value per second, so dividing by the duration keeps the shape: intensity 2 over
    // 0.5 s starts at slope 4.
    float slope = intensity / time;
    return Curve{Keyframe{0, 0, slope, slope}, Keyframe{time, 1, 0, 0}};
}

Curve CustomCurve::HumpedCurve(float time) {
    return Curve{Keyframe{0, 0, 0, 4 / time}, Keyframe{time, 0, -4 / time, 0}};
}

Curve CustomCurve::RandomCurve(float min, float max, int numberOfKeys, float time) {
    std::vector<Keyframe> keys;
    for (int i = 0; i < numberOfKeys; ++i) {
        Keyframe k;
        k.time = Random::Range(0.0f, time);
        k.value = Random::Range(min, max);
        keys.push_back(k);
    }
    return Curve(std::move(keys));
}

Curve CustomCurve::RandomDistributedCurve(float min, float max, int numberOfKeys, float time) {
    std::vector<Keyframe> keys;
    for (int i = 0; i < numberOfKeys; ++i) {
        Keyframe k;
        // The last key falls one step before `time`: four keys over 2 s sit at 0, 0.5, 1 and 1.5.
        k.time = (time / static_cast<float>(numberOfKeys)) * static_cast<float>(i);
        k.value = Random::Range(min, max);
        keys.push_back(k);
    }
    return Curve(std::move(keys));
}
