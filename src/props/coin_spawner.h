#pragma once
// A point in a level that spills a random number of coins when an event list calls it (the
// `onBreak` list of a breakable, for instance): minCoins..maxCoins, times the level's coin
// multiplier (4 under the coin bonus).

#include "platform/assets/template.h"
#include "platform/core/component.h"

class CoinSpawner final : public Component {
public:
    /// The physical coin template.
    TemplateRef coinToSpawn;
    /// Fewest coins of a spill before the level's multiplier.
    int minCoins = 0;
    /// Most coins of a spill before the level's multiplier.
    int maxCoins = 0;

    /// Spills the coins at the spawner's position.
    void SpawnCoins();

    bool Validate(std::string& error) const override;

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<CoinSpawner>& type);
};
