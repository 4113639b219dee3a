/*
 * Hands five physics component classes to the one type registry, pairing each class with a text
 * name.
 */
#include "platform/physics/physics_components.h"

#include "platform/core/type_registry.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

void RegisterPhysicsComponents() {
    TypeRegistry& r = TypeRegistry::Get();
    // The name is a separate literal, so renaming the class in code leaves the registered name as
    // it was.
    r.Register<Rigidbody>("Rigidbody");
    r.Register<BoxCollider>("BoxCollider");
    r.Register<SphereCollider>("SphereCollider");
    r.Register<CapsuleCollider>("CapsuleCollider");
    r.Register<CharacterJoint>("CharacterJoint");
}
