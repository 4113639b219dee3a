#pragma once
// Colliders: the shapes of the physics. A collider belongs to the nearest Rigidbody on its
// object or above it (several colliders of one body form one compound); without one it is
// static. A trigger collider does not collide: it reports what enters it (OnTriggerEnter on
// both sides, once per entry, including what is already inside when it is switched on).
// Layer and tag are those of the collider's object.

#include "anim/base/vec.h"
#include "platform/core/component.h"
#include "platform/physics/physics_types.h"

namespace physics_detail {
struct Rec;
struct Impl;
}  // namespace physics_detail
class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
public:
    /// Reports entries instead of colliding.
    bool isTrigger = false;
    /// Friction coefficient of the surface (combined by multiplying both sides).
    float friction = 0.6f;
    /// Restitution: 0 no bounce, 1 a perfect bounce (combined by multiplying both sides).
    float bounciness = 0;
    /// Resistance to rolling and to spinning on a surface, metres (the lever arm of the
    /// resisting torque; combined with the other side's friction). 0: a round shape rolls on
    /// for ever.
    float rollingFriction = 0;

    ~Collider() override;

    /// The rigid body this collider moves with, or null when it is static.
    Rigidbody* attachedRigidbody() const;
    /// World-space box around the collider (zero size when not in the physics).
    Bounds bounds() const;
    /// Kind of shape, for the physics.
    enum class Shape { Box, Sphere, Capsule };
    virtual Shape shape() const = 0;
    /// Centre of the shape in the object's local space, metres.
    virtual Vec3 shapeCenter() const = 0;
    /// Tells the physics that a shape field changed (sizes are read when the shape is built).
    void ShapeChanged();

    void OnEnable() override;
    void OnDisable() override;
    /// Numbered anew when it next joins the physics, as a new collider is.
    void Reused() override { serial_ = 0; }

    /// Creation order in the physics, for deterministic ordering (0 until first enabled).
    uint64_t serial() const { return serial_; }

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<Collider>& type);

private:
    friend class PhysicsWorld;
    friend struct physics_detail::Impl;
    physics_detail::Rec* rec_ = nullptr;
    Ref<PhysicsWorld> physics_;  // null outside the physics, or once it is gone
    int part_ = -1;              // index in its record
    uint64_t serial_ = 0;
};
