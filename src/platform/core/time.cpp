/*
 * Gives game code plain functions over the timing values of the current world; nothing is stored
 * here, so each call reads or changes that world's live record.
 */
#include "platform/core/time.h"

#include <algorithm>

#include "platform/core/world.h"

namespace Time {
float deltaTime() { return World::Current().time().deltaTime; }
float unscaledDeltaTime() { return World::Current().time().unscaledDeltaTime; }
float time() { return static_cast<float>(World::Current().time().time); }
float unscaledTime() { return static_cast<float>(World::Current().time().unscaledTime); }
float timeScale() { return World::Current().time().timeScale; }
// A negative scale becomes 0, so this setter can stop game time but not run it backwards.
void SetTimeScale(float scale) { World::Current().time().timeScale = std::max(0.0f, scale); }
float fixedDeltaTime() { return World::Current().time().fixedDeltaTime; }
uint64_t frameCount() { return World::Current().time().frameCount; }
int targetFrameRate() { return World::Current().time().targetFrameRate; }
void SetTargetFrameRate(int fps) { World::Current().time().targetFrameRate = fps; }
}  // namespace Time
