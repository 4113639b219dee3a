#pragma once
// Frame timing of the current world. Scaled time is the frame's real step (clamped to
// maximumDeltaTime) times the time scale; inside FixedUpdate and the physics step, deltaTime is
// the fixed step.

#include <cstdint>

namespace Time {
/// Scaled seconds since the previous frame (the fixed step inside physics steps).
float deltaTime();
/// Real seconds since the previous frame, clamped.
float unscaledDeltaTime();
/// Scaled seconds since the run started (game time).
float time();
/// Real seconds since the run started.
float unscaledTime();
float timeScale();
void SetTimeScale(float scale);
/// Length of one physics step in seconds (0.02).
float fixedDeltaTime();
/// Frames begun since the run started (the first frame is 1).
uint64_t frameCount();
/// Frame rate the program aims at; -1 (unset) lets the platform choose.
int targetFrameRate();
void SetTargetFrameRate(int fps);
}  // namespace Time
