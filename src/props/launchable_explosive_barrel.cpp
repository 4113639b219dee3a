/*
 * Runs a barrel through two one-way states, armed and exploding. SetupExplosion opens the
 * collision handler, and the first impact over the speed limit after that calls Explode, which
 * blasts the surroundings, records the result and destroys the barrel. Impacts before arming leave
 * no mark on the state.
 */
#include "props/launchable_explosive_barrel.h"

#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/physics/physics_types.h"
#include "props/blast.h"

void LaunchableExplosiveBarrel::SetupExplosion() {
    // Repeated arming stops here, so the trace shows one barrel_armed event per barrel.
    if (canExplode) return;
    canExplode = true;
    world().TraceEvent("barrel_armed", {{"name", object().name()}});
}

void LaunchableExplosiveBarrel::OnCollisionEnter(const Collision& collision) {
    if (!canExplode || isExploding) return;
    // The limit is a square: 3.8 m/s gives 14.44 and does nothing, 3.9 m/s gives 15.21 and sets it
    // off.
    if (collision.relativeVelocity.SqrLength() <= kExplodeSqrSpeed) return;
    // Set before the blast, so a collision arriving during it cannot start a second one.
    isExploding = true;
    Explode(collision.gameObject ? collision.gameObject->name() : std::string("?"));
}

void LaunchableExplosiveBarrel::Explode(const std::string& by) {
    const Vec3 p = transform().position();
    const BlastReach reach = Blast(p, explosionForce, explosionRadius, particlesToSpawn, found_);
    TraceBlast(*this, "barrel", by, 0, reach);
    // Destroyed after the blast and its trace, which both still use the barrel.
    world().Destroy(&object());
}

void LaunchableExplosiveBarrel::Describe(TypeBuilder<LaunchableExplosiveBarrel>& type) {
    type.Doc(
            "An explosive barrel: harmless until SetupExplosion arms it; then the next impact faster than 3.87 m/s, "
            "from anything, blasts the grabbables and the player around it")
        .Field("explosionForce", &LaunchableExplosiveBarrel::explosionForce, "Strength of the blast", Range{0, 10000})
        .Field("explosionRadius", &LaunchableExplosiveBarrel::explosionRadius, "Radius of the blast", Unit::kMetres,
               Range{0.01, 1000})
        .Field("particlesToSpawn", &LaunchableExplosiveBarrel::particlesToSpawn,
               "The blast effect spawned where the barrel was")
        .Method("SetupExplosion", &LaunchableExplosiveBarrel::SetupExplosion,
                "Arms the barrel: from now on a hard impact sets it off");
}
