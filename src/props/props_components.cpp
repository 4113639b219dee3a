/*
 * Connects the names used in data to the C++ component types of the props. One function makes all
 * the registrations, so it has to run before data naming these types is loaded. A new prop type
 * needs its header included above and a line in the function below.
 */
#include "props/props_components.h"

#include "platform/core/type_registry.h"
#include "props/breakable_box.h"
#include "props/button.h"
#include "props/chunk.h"
#include "props/cloud.h"
#include "props/coin.h"
#include "props/coin_particle.h"
#include "props/coin_spawner.h"
#include "props/death_zone.h"
#include "props/explosion_fx.h"
#include "props/explosive_box.h"
#include "props/falling_tile.h"
#include "props/finish_zone.h"
#include "props/first_collision_triggerer.h"
#include "props/fractured_breakable.h"
#include "props/launchable_explosive_barrel.h"
#include "props/letters.h"
#include "props/object_collector.h"
#include "props/piston.h"

void RegisterPropsComponents() {
    TypeRegistry& r = TypeRegistry::Get();
    // The template argument picks the class and the string is the name data uses. The two are
    // independent: a class can be renamed freely while its string stays, but changing a string
    // breaks the data that uses it.
    r.Register<BreakableBox>("BreakableBox");
    r.Register<Chunk>("Chunk");
    r.Register<Coin>("Coin");
    r.Register<CoinParticle>("CoinParticle");
    r.Register<CoinSpawner>("CoinSpawner");
    r.Register<DeathZone>("DeathZone");
    r.Register<ExplosionFX>("ExplosionFX");
    r.Register<ExplosiveBox>("ExplosiveBox");
    r.Register<FinishZone>("FinishZone");
    r.Register<FirstCollisionTriggerer>("FirstCollisionTriggerer");
    r.Register<FracturedBreakable>("FracturedBreakable");
    r.Register<LaunchableExplosiveBarrel>("LaunchableExplosiveBarrel");
    r.Register<Letters>("Letters");
    // The engine's UI already has a "Button": the trap button keeps its namespace in data.
    r.Register<Tamber::Button>("Tamber.Button");
    // Registered like the rest; its Validate and Describe come from the class itself.
    r.Register<Piston>("Piston");
    r.Register<FallingTile>("FallingTile");
    r.Register<ObjectCollector>("ObjectCollector");
    r.Register<Cloud>("Cloud");
}
