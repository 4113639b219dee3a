#pragma once
// Smooth procedural noise for camera shake: value noise on a lattice of one point per unit of
// noise time, eased between points, two octaves. The same seed and channel give the same
// values on every run and machine.

#include <cstdint>

namespace CameraNoise {
/// Noise in -1..1 for `channel` (one per shaken axis) at noise time `t` (lattice steps).
float Sample(uint32_t seed, uint32_t channel, double t);
}  // namespace CameraNoise
