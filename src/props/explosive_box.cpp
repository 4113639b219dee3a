/*
 * Filters impacts and turns the first hard one into a single explosion. OnCollisionEnter checks
 * the layer, the flag and the speed; Explode then releases the pieces, blasts the surroundings,
 * traces both results and destroys the crate.
 */
#include "props/explosive_box.h"

#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/physics/physics_types.h"
#include "props/blast.h"

void ExplosiveBox::OnCollisionEnter(const Collision& collision) {
    if (collision.layer == kHarmlessLayer || isExploding) return;
    // Comparing squares avoids a square root: 3.8 m/s gives 14.44 and is ignored, 4 m/s gives 16
    // and explodes. Exactly 15 is ignored.
    if (collision.relativeVelocity.SqrLength() <= kExplodeSqrSpeed) return;
    // Set before the blast, so that a further contact reported while the crate still exists cannot
    // start a second one.
    isExploding = true;
    Explode(collision.gameObject ? collision.gameObject->name() : std::string("?"));
}

void ExplosiveBox::Explode(const std::string& by) {
    const Vec3 p = transform().position();
    // The pieces start as children of the crate, so they are released before the crate is
    // destroyed. The count and the reach serve the trace alone.
    const int pieces = ReleasePieces(childRBs, p, explosionForce, explosionRadius, false);
    const BlastReach reach = Blast(p, explosionForce, explosionRadius, particlesToSpawn, found_);
    TraceBlast(*this, "crate", by, pieces, reach);
    world().Destroy(&object());
}

bool ExplosiveBox::Validate(std::string& error) const { return ValidatePieces(*this, childRBs, "childRBs", error); }

void ExplosiveBox::Describe(TypeBuilder<ExplosiveBox>& type) {
    type.Doc(
            "An explosive crate: a hard impact (relative speed above 3.87 m/s) from anything but the Harmless layer "
            "bursts it and blasts the grabbables and the player around it")
        .Field("childRBs", &ExplosiveBox::childRBs,
               "The pieces: rigid bodies on inactive child objects, released at the blast", kRequired)
        .Field("explosionForce", &ExplosiveBox::explosionForce, "Strength of the blast", Range{0, 10000})
        .Field("explosionRadius", &ExplosiveBox::explosionRadius, "Radius of the blast", Unit::kMetres,
               Range{0.01, 1000})
        .Field("particlesToSpawn", &ExplosiveBox::particlesToSpawn, "The blast effect spawned where the crate was");
}
