#pragma once
// The ragdoll joint: a ball joint between this object's Rigidbody and `connectedBody` (or the
// world when none) with a swing cone and a twist range about `axis`. Bodies joined by a joint
// do not collide with each other. Destroying the joint frees the bodies; destroying either
// body first removes the joint's constraint too.

#include "anim/base/vec.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace physics_detail {
struct JointRec;
struct Impl;
}  // namespace physics_detail
class PhysicsWorld;
class Rigidbody;

class CharacterJoint final : public Component {
public:
    /// The other body (null: joined to the world at its current place).
    Ref<Rigidbody> connectedBody;
    /// Pivot in this object's local space, metres.
    Vec3 anchor{};
    /// Twist axis in this object's local space.
    Vec3 axis{1, 0, 0};
    /// Axis in local space about which the first swing limit is measured (perpendicular to `axis`).
    Vec3 swingAxis{0, 1, 0};
    /// Lowest twist about `axis`, degrees (below the current relative pose).
    float lowTwistLimit = -20;
    /// Highest twist about `axis`, degrees.
    float highTwistLimit = 70;
    /// Swing limit about `swingAxis`, degrees.
    float swing1Limit = 40;
    /// Swing limit about the third axis, degrees.
    float swing2Limit = 40;
    /// Let the joined bodies collide with each other.
    bool enableCollision = false;

    ~CharacterJoint() override;

    /// Tells the physics that a field changed; the joint is rebuilt before the next step.
    void LimitsChanged();

    /// Where the pivot lies on each of the two joined bodies as the physics holds them, world
    /// metres: on this object's body (`own`) and on `connectedBody` (`connected`). The two meet
    /// while the joint holds and lie apart while it is stretched. False, with both untouched,
    /// while the joint is not in the physics or joins the world.
    bool Pivots(Vec3& own, Vec3& connected) const;

    void OnEnable() override;
    void OnDisable() override;

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<CharacterJoint>& type);

private:
    friend class PhysicsWorld;
    friend struct physics_detail::Impl;
    physics_detail::JointRec* rec_ = nullptr;
    Ref<PhysicsWorld> physics_;  // null outside the physics, or once it is gone
};
