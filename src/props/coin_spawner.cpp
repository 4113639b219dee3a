/*
 * Turns one call into a spill at the object's position: SpawnCoins gathers the multiplier and the
 * position, leaves the spawning to SpillCoins and traces the number it returns. Validate keeps the
 * range in order before that.
 */
#include "props/coin_spawner.h"

#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "props/coin_spill.h"

void CoinSpawner::SpawnCoins() {
    // Read at each call, so the spill follows the level that is current at that moment.
    const int multiplier = CurrentCoinsMultiplier();
    const Vec3 p = transform().position();
    const int count = SpillCoins(coinToSpawn, p, multiplier, minCoins, maxCoins);
    world().TraceEvent(
        "coins_spilled",
        {{"by", object().name()}, {"count", count}, {"multiplier", multiplier}, {"x", p.x}, {"y", p.y}, {"z", p.z}});
}

bool CoinSpawner::Validate(std::string& error) const {
    // Equal bounds pass and fix the count: 3 and 3 with a multiplier of 4 spill 12 coins.
    if (minCoins <= maxCoins) return true;
    error = "minCoins, maxCoins: the fewest coins must not be more than the most";
    return false;
}

void CoinSpawner::Describe(TypeBuilder<CoinSpawner>& type) {
    type.Doc("A point that spills minCoins..maxCoins coins (times the level's coin multiplier) when called")
        .Field("coinToSpawn", &CoinSpawner::coinToSpawn, "The physical coin template", kRequired)
        .Field("minCoins", &CoinSpawner::minCoins, "Fewest coins of a spill, before the multiplier", Range{0, 1000})
        .Field("maxCoins", &CoinSpawner::maxCoins, "Most coins of a spill, before the multiplier", Range{0, 1000})
        .Method("SpawnCoins", &CoinSpawner::SpawnCoins, "Spills the coins at the spawner");
}
