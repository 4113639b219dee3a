/*
 * Breaks an object into its pre-cut pieces on a hard enough impact. Awake prepares what the break
 * needs: the pieces' push-out limit, the squared speed threshold and a blast radius measured from
 * the collider. OnCollisionEnter filters impacts and hands the first contact point and a strength
 * to Break. Break releases the pieces, raises the event and then destroys the intact object, in
 * that order.
 */
#include "props/fractured_breakable.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/physics_types.h"

namespace {
// Full size of a collider's world-space bounding box, from its shape and its object's pose
// (the physics' own bounds add a collision margin and exist only once the collider is in).
Vec3 WorldSize(const Collider& c) {
    const Transform& t = c.transform();
    const Vec3 s = t.lossyScale();
    if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        const Vec3 half{box->size.x * std::abs(s.x) / 2, box->size.y * std::abs(s.y) / 2,
                        box->size.z * std::abs(s.z) / 2};
        const Quat q = t.rotation();
        const Vec3 ax = q * Vec3{half.x, 0, 0}, ay = q * Vec3{0, half.y, 0}, az = q * Vec3{0, 0, half.z};
        // Each rotated half side adds its absolute reach along every world axis, and doubling the
        // sums gives full sides. A 2 x 2 x 2 box turned 45 degrees about y reaches 0.71 + 0.71
        // along x, so its x side is about 2.83 while its y side stays 2.
        return Vec3{std::abs(ax.x) + std::abs(ay.x) + std::abs(az.x), std::abs(ax.y) + std::abs(ay.y) + std::abs(az.y),
                    std::abs(ax.z) + std::abs(ay.z) + std::abs(az.z)} *
               2.0f;
    }
    if (const auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
        // The largest scale factor sets the diameter: radius 0.5 under scale (1, -3, 2) gives 3.
        const float d = 2 * sphere->radius * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
        return Vec3{d, d, d};
    }
    return c.bounds().size();
}
}  // namespace

void FracturedBreakable::Awake() {
    // Done while the pieces are still inactive, so the limit is in place when they appear
    // overlapping.
    SetPiecesDepenetration(childRBs, maxDepenetrationVelocity);
    sqrMinimumBreakingVelocity_ = minimumBreakingVelocity * minimumBreakingVelocity;
    if (const Collider* own = GetComponent<Collider>()) {
        const Vec3 size = WorldSize(*own);
        // The longest side becomes the radius: sides of 1, 2 and 4 give 4.
        explosionRadius_ = std::max({size.x, size.y, size.z});
    } else {
        Log::Warning("There was no Collider on this Breakable, explosion radius defaulted to 1");
        explosionRadius_ = 1;
    }
}

void FracturedBreakable::OnCollisionEnter(const Collision& collision) {
    if (!layersThatCanBreakThis.Contains(collision.layer) || isBroken) return;
    const Vec3 v = collision.relativeVelocity;
    if (v.SqrLength() <= sqrMinimumBreakingVelocity_) return;
    // Set before Break, so a further collision cannot release the pieces twice.
    isBroken = true;
    const std::string by = collision.gameObject ? collision.gameObject->name() : std::string("?");
    // Needs at least one contact, since the first one becomes the blast centre. An impact at 6 m/s
    // with a forceModifier of 0.5 gives a strength of 3.
    Break(collision.contacts.front().point, v.Length() * forceModifier, by);
}

void FracturedBreakable::Break(Vec3 contactPosition, float explosionForce, const std::string& by) {
    // The last argument scales the impulse by each piece's mass, so heavy and light pieces part at
    // the same speed.
    const int pieces = ReleasePieces(childRBs, contactPosition, explosionForce, explosionRadius_, true);
    world().TraceEvent("breakable_broken", {{"name", object().name()}, {"by", by}, {"pieces", pieces}});
    onBreak.Invoke();
    // Comes last: the pieces have left the hierarchy by now and do not go with their former
    // parent, and the trace and bound calls above ran before the removal was asked for.
    world().Destroy(&object());
}

bool FracturedBreakable::Validate(std::string& error) const {
    // Uses the shared check, with the field's data name so that an error points at the entry at
    // fault.
    return ValidatePieces(*this, childRBs, "childRBs", error);
}

void FracturedBreakable::Describe(TypeBuilder<FracturedBreakable>& type) {
    type.Doc(
            "A breakable without coins: an impact faster than minimumBreakingVelocity from one of "
            "layersThatCanBreakThis releases its pieces, all at one speed, and raises onBreak")
        .Field("forceModifier", &FracturedBreakable::forceModifier,
               "Multiplies the impact speed into the per-unit-mass impulse of every piece", Range{0, 10})
        .Field("minimumBreakingVelocity", &FracturedBreakable::minimumBreakingVelocity,
               "Relative speed at or below which an impact does not break it", Unit::kMetresPerSecond, AtLeast(0.1))
        .Field("maxDepenetrationVelocity", &FracturedBreakable::maxDepenetrationVelocity,
               "Fastest speed at which overlapping pieces are pushed apart", Unit::kMetresPerSecond, AtLeast(0.1))
        .Field("layersThatCanBreakThis", &FracturedBreakable::layersThatCanBreakThis,
               "Only objects on these layers break it (default: every layer)")
        .Field("onBreak", &FracturedBreakable::onBreak, "Calls made once, after the pieces are released")
        .Field("childRBs", &FracturedBreakable::childRBs,
               "The pieces: rigid bodies on inactive child objects, released at the break", kRequired);
}
