/*
 * Ties a joint's presence in the physics to its component's life: enabling attaches it to the
 * world's PhysicsWorld, disabling or destroying detaches it. The physics_ reference decides
 * whether there is anything to detach.
 */
#include "platform/physics/character_joint.h"

#include "platform/core/world.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/core/type_registry.h"

// The reference is null once the physics is gone, so a joint that outlives it skips the call.
CharacterJoint::~CharacterJoint() {
    if (physics_) physics_->Detach(*this);
}

// In a world without a PhysicsWorld the joint stays unattached, and the other methods then do
// nothing.
void CharacterJoint::OnEnable() {
    if (PhysicsWorld* p = world().Get<PhysicsWorld>()) p->Attach(*this);
}

void CharacterJoint::OnDisable() {
    if (physics_) physics_->Detach(*this);
}

// Attaches again while still attached, which is how changed fields reach the physics. A disabled
// joint needs no call, because OnEnable attaches it with its current fields.
void CharacterJoint::LimitsChanged() {
    if (physics_ && isActiveAndEnabled()) physics_->Attach(*this);
}

void CharacterJoint::Describe(TypeBuilder<CharacterJoint>& type) {
    type.Doc(
            "The ragdoll joint: a ball joint between this object's rigid body and another (or the world) with a "
            "swing cone and a twist range")
        .Field("connectedBody", &CharacterJoint::connectedBody, "The other body; null joins the world where it is")
        .Field("anchor", &CharacterJoint::anchor, "Pivot in this object's local space", Unit::kMetres)
        .Field("axis", &CharacterJoint::axis, "Twist axis in local space")
        .Field("swingAxis", &CharacterJoint::swingAxis,
               "Local axis of the first swing limit (perpendicular to the twist axis)")
        .Field("lowTwistLimit", &CharacterJoint::lowTwistLimit, "Lowest twist about the axis", Unit::kDegrees,
               Range{-180, 180})
        .Field("highTwistLimit", &CharacterJoint::highTwistLimit, "Highest twist about the axis", Unit::kDegrees,
               Range{-180, 180})
        .Field("swing1Limit", &CharacterJoint::swing1Limit, "Swing limit about the swing axis", Unit::kDegrees,
               Range{0, 180})
        .Field("swing2Limit", &CharacterJoint::swing2Limit, "Swing limit about the third axis", Unit::kDegrees,
               Range{0, 180})
        .Field("enableCollision", &CharacterJoint::enableCollision, "Let the joined bodies collide with each other");
}
