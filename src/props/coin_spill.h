#pragma once
// The coin spill shared by everything that pays coins into the world (coin spawners, broken
// boxes): physical coins spawned around a point with small random offsets and a random
// rotation, each given an upward explosion impulse so that they hop out and scatter.

#include "anim/base/vec.h"
#include "platform/assets/template.h"

class SceneObject;

/// One coin from `coinTemplate` at `position` (world metres) plus offsets of up to 0.2 m on
/// each axis, with a random rotation in whole degrees, pushed by an explosion impulse of
/// strength 2..4 centred on `position`. Null when the template cannot be spawned.
SceneObject* SpillCoin(const TemplateRef& coinTemplate, Vec3 position);

/// Spills coins one by one while their number i < `multiplier` × R, R drawn anew from
/// `minCoins`..`maxCoins` (both included) at every test: between multiplier × minCoins and
/// multiplier × maxCoins coins, low counts more often than under a single draw. Returns how
/// many were spilled.
int SpillCoins(const TemplateRef& coinTemplate, Vec3 position, int multiplier, int minCoins, int maxCoins);

/// The current level's coin multiplier (1, or 4 under the coin bonus); 1 without a level.
int CurrentCoinsMultiplier();
