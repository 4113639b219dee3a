/*
 * Spawns coins around a point and kicks them apart. SpillCoins decides how many and calls
 * SpillCoin for each; callers pass in the multiplier, which CurrentCoinsMultiplier reads from the
 * current level.
 */
#include "props/coin_spill.h"

#include "flow/level.h"
#include "flow/level_manager.h"
#include "platform/assets/instantiate.h"
#include "platform/core/random.h"
#include "platform/core/scene_object.h"
#include "platform/physics/rigidbody.h"

namespace {
constexpr float kOffset = 0.2f;  // metres of scatter on each axis
constexpr float kMinImpulse = 2, kMaxImpulse = 4;
constexpr float kImpulseRadius = 200;     // metres: every coin of the spill is inside it
constexpr float kImpulseUpwards = 0.08f;  // the explosion centre lowered this much: a hop up
}  // namespace

SceneObject* SpillCoin(const TemplateRef& coinTemplate, Vec3 position) {
    // Each draw has its own statement because C++ leaves the evaluation order of function
    // arguments open; this fixes which random number goes to which axis.
    const float x = Random::Range(-kOffset, kOffset);
    const float y = Random::Range(-kOffset, kOffset);
    const float z = Random::Range(-kOffset, kOffset);
    const float ax = static_cast<float>(Random::Range(0, 360));
    const float ay = static_cast<float>(Random::Range(0, 360));
    const float az = static_cast<float>(Random::Range(0, 360));
    SceneObject* coin = InstantiateReusable(coinTemplate, position + Vec3{x, y, z}, Quat::Euler(ax, ay, az));
    if (!coin) return nullptr;
    const float strength = Random::Range(kMinImpulse, kMaxImpulse);
    // The blast is centred on the unshifted point, so a coin's offset sets the direction it flies.
    // A coin without a body stays where it spawned.
    if (Rigidbody* body = coin->GetComponent<Rigidbody>())
        body->AddExplosionForce(strength, position, kImpulseRadius, kImpulseUpwards, ForceMode::Impulse);
    return coin;
}

int SpillCoins(const TemplateRef& coinTemplate, Vec3 position, int multiplier, int minCoins, int maxCoins) {
    int i = 0;
    // With multiplier 4 and 1..3 coins the limit is 4, 8 or 12, redrawn at each test: the first 4
    // coins are certain, the loop stops at 4 with a chance of 1 in 3, and at 12 it must stop.
    while (i < multiplier * Random::Range(minCoins, maxCoins + 1)) {
        SpillCoin(coinTemplate, position);
        // Advances even when SpillCoin returns null, so a template that cannot be spawned does not
        // keep the loop running.
        ++i;
    }
    return i;
}

int CurrentCoinsMultiplier() {
    if (LevelManager* lm = LevelManager::Instance.get())
        if (Level* level = lm->currentLevel.get()) return level->coinsMultiplier;
    return 1;
}
