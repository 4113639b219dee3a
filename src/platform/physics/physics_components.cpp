#include "platform/physics/physics_components.h"

#include "platform/core/type_registry.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

void RegisterPhysicsComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    auto& r = ComponentRegistry::Get();
    r.Register<Rigidbody>("Rigidbody")
        .Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("constraints", &Rigidbody::constraints)
        .Field("maxDepenetrationVelocity", &Rigidbody::maxDepenetrationVelocity);
    r.Register<BoxCollider>("BoxCollider")
        .Field("isTrigger", &BoxCollider::isTrigger)
        .Field("friction", &BoxCollider::friction)
        .Field("bounciness", &BoxCollider::bounciness)
        .Field("center", &BoxCollider::center)
        .Field("size", &BoxCollider::size);
    r.Register<SphereCollider>("SphereCollider")
        .Field("isTrigger", &SphereCollider::isTrigger)
        .Field("friction", &SphereCollider::friction)
        .Field("bounciness", &SphereCollider::bounciness)
        .Field("center", &SphereCollider::center)
        .Field("radius", &SphereCollider::radius);
    r.Register<CapsuleCollider>("CapsuleCollider")
        .Field("isTrigger", &CapsuleCollider::isTrigger)
        .Field("friction", &CapsuleCollider::friction)
        .Field("bounciness", &CapsuleCollider::bounciness)
        .Field("center", &CapsuleCollider::center)
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
    r.Register<CharacterJoint>("CharacterJoint")
        .Field("connectedBody", &CharacterJoint::connectedBody)
        .Field("anchor", &CharacterJoint::anchor)
        .Field("axis", &CharacterJoint::axis)
        .Field("swingAxis", &CharacterJoint::swingAxis)
        .Field("lowTwistLimit", &CharacterJoint::lowTwistLimit)
        .Field("highTwistLimit", &CharacterJoint::highTwistLimit)
        .Field("swing1Limit", &CharacterJoint::swing1Limit)
        .Field("swing2Limit", &CharacterJoint::swing2Limit)
        .Field("enableCollision", &CharacterJoint::enableCollision);
}
