#pragma once
// A general breakable: breaks, once, on an impact faster than minimumBreakingVelocity from an
// object on one of layersThatCanBreakThis, into its pre-cut pieces, every piece gaining the
// same speed whatever its mass within a radius taken from the object's own size, and raises
// onBreak. It pays no coins.

#include <string>

#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/physics/layer_mask.h"
#include "props/pieces.h"

class FracturedBreakable final : public Component {
public:
    /// Multiplies the impact speed into the per-unit-mass impulse of every piece.
    float forceModifier = 0;
    /// Relative speed (m/s) at or below which an impact does not break the object.
    float minimumBreakingVelocity = 1;
    /// Fastest speed at which overlapping pieces are pushed apart, m/s.
    float maxDepenetrationVelocity = 1;
    /// Only objects on these layers break it.
    LayerSet layersThatCanBreakThis{LayerMask::kAll};
    /// Raised once, after the pieces are released.
    EventList onBreak;
    /// The pieces: rigid bodies on inactive child objects.
    Pieces childRBs;
    /// Set when the break starts.
    bool isBroken = false;

    void Awake() override;
    void OnCollisionEnter(const Collision& collision) override;
    bool Validate(std::string& error) const override;

    /// The radius of the pieces' impulse: the largest side of the object's collider's world
    /// bounds, or 1 without a collider.
    float explosionRadius() const { return explosionRadius_; }

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<FracturedBreakable>& type);

private:
    void Break(Vec3 contactPosition, float explosionForce, const std::string& by);

    float sqrMinimumBreakingVelocity_ = 1;
    float explosionRadius_ = 1;
};
