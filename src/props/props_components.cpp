#include "props/props_components.h"

#include "platform/core/type_registry.h"
#include "props/coin.h"
#include "props/coin_particle.h"
#include "props/coin_spawner.h"
#include "props/death_zone.h"
#include "props/finish_zone.h"
#include "props/letters.h"

void RegisterPropsComponents() {
    TypeRegistry& r = TypeRegistry::Get();
    r.Register<Coin>("Coin");
    r.Register<CoinParticle>("CoinParticle");
    r.Register<CoinSpawner>("CoinSpawner");
    r.Register<DeathZone>("DeathZone");
    r.Register<FinishZone>("FinishZone");
    r.Register<Letters>("Letters");
}
