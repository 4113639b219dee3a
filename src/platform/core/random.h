#pragma once
// The one shared random generator. Float ranges include both ends; integer ranges include
// the lower bound and exclude the upper one. The same seed gives the same sequence.

#include <cstdint>

#include "anim/base/quat.h"
#include "anim/base/vec.h"

class RandomGenerator {
public:
    explicit RandomGenerator(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint32_t NextU32();
    /// Uniform in min..max, both included.
    float Range(float min, float max);
    /// Uniform in min..max-1; min when max <= min.
    int Range(int min, int max);
    /// Uniform in 0..1, both included.
    float Value();
    Vec3 InsideUnitSphere();
    Vec3 OnUnitSphere();
    Vec2 InsideUnitCircle();
    Quat Rotation();

private:
    uint64_t s_[2];
};

/// The shared generator of the current world.
namespace Random {
float Range(float min, float max);
int Range(int min, int max);
float value();
Vec3 insideUnitSphere();
Vec3 onUnitSphere();
Vec2 insideUnitCircle();
Quat rotation();
void InitState(uint64_t seed);
}  // namespace Random
