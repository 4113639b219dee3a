#include "platform/vcam/camera_noise.h"

#include <cmath>

namespace {

uint32_t Mix(uint32_t x) {
    // A 32-bit integer finaliser: every input bit affects every output bit.
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

/// A fixed random value in -1..1 at one lattice point.
float Lattice(uint32_t seed, uint32_t channel, int64_t i) {
    uint32_t h =
        Mix(seed ^ Mix(channel * 0x9e3779b9U ^ Mix(static_cast<uint32_t>(i) ^ Mix(static_cast<uint32_t>(i >> 32)))));
    return static_cast<float>(h >> 8) * (2.0f / 16777215.0f) - 1.0f;
}

float Octave(uint32_t seed, uint32_t channel, double t) {
    double cell = std::floor(t);
    auto i = static_cast<int64_t>(cell);
    auto f = static_cast<float>(t - cell);
    float s = f * f * (3 - 2 * f);
    float a = Lattice(seed, channel, i), b = Lattice(seed, channel, i + 1);
    return a + (b - a) * s;
}

}  // namespace

float CameraNoise::Sample(uint32_t seed, uint32_t channel, double t) {
    // The second octave runs faster on a shifted lattice so the two never line up.
    return 0.7f * Octave(seed, channel, t) + 0.3f * Octave(seed + 0x51ed270bU, channel, t * 2.3 + 17.0);
}
