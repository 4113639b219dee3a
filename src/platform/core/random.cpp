/*
 * Draws repeatable pseudo-random numbers from two 64-bit words of state. Seeding fills both words,
 * NextU32 advances them, and floats, ranges, points and rotations are built on its output. The
 * point samplers retry until a point fits, so the number of draws they use varies, and an extra
 * call shifts the results that follow it. The free functions forward to the generator of the
 * current world.
 */
#include "platform/core/random.h"

#include <cmath>

#include "anim/base/mathf.h"
#include "platform/core/world.h"

static uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void RandomGenerator::Seed(uint64_t seed) {
    uint64_t x = seed;
    s_[0] = SplitMix(x);
    s_[1] = SplitMix(x);
    // An all-zero state would stay zero for good, since shifts and XORs of zero give zero.
    if (s_[0] == 0 && s_[1] == 0) s_[1] = 1;
}

uint32_t RandomGenerator::NextU32() {
    // xorshift128+
    uint64_t a = s_[0];
    const uint64_t b = s_[1];
    s_[0] = b;
    a ^= a << 23;
    s_[1] = a ^ b ^ (a >> 17) ^ (b >> 26);
    return static_cast<uint32_t>((s_[1] + b) >> 32);
}

float RandomGenerator::Value() {
    // 24 random bits over 2^24 - 1 steps: 0 and 1 are both reachable.
    return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

float RandomGenerator::Range(float min, float max) { return min + (max - min) * Value(); }

int RandomGenerator::Range(int min, int max) {
    if (max <= min) return min;
    // Widened to 64 bits so that a wide range cannot overflow: -2000000000..2000000000 gives a
    // span of 4000000000.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(NextU32() % span));
}

Vec3 RandomGenerator::InsideUnitSphere() {
    for (;;) {
        // The braces fix the order of the draws as x, y, z. Points in the corners of the cube are
        // thrown away, which keeps the density even.
        Vec3 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (v.SqrLength() <= 1.0f) return v;
    }
}

Vec3 RandomGenerator::OnUnitSphere() {
    for (;;) {
        Vec3 v = InsideUnitSphere();
        // Points within 0.01 of the centre (squared, 1e-4) are redrawn, because a zero vector has
        // no direction to normalise.
        if (v.SqrLength() > 1e-4f) return v.Normalized();
    }
}

Vec2 RandomGenerator::InsideUnitCircle() {
    for (;;) {
        Vec2 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (v.SqrLength() <= 1.0f) return v;
    }
}

Quat RandomGenerator::Rotation() {
    // Uniform over rotations (Shoemake).
    float u1 = Value(), u2 = Value() * 2 * Mathf::PI, u3 = Value() * 2 * Mathf::PI;
    float a = std::sqrt(1 - u1), b = std::sqrt(u1);
    return Quat{a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)}.Normalized();
}

namespace Random {
float Range(float min, float max) { return World::Current().random().Range(min, max); }
int Range(int min, int max) { return World::Current().random().Range(min, max); }
float value() { return World::Current().random().Value(); }
Vec3 insideUnitSphere() { return World::Current().random().InsideUnitSphere(); }
Vec3 onUnitSphere() { return World::Current().random().OnUnitSphere(); }
Vec2 insideUnitCircle() { return World::Current().random().InsideUnitCircle(); }
Quat rotation() { return World::Current().random().Rotation(); }
void InitState(uint64_t seed) { World::Current().random().Seed(seed); }
}  // namespace Random
