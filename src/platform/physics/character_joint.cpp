#include "platform/physics/character_joint.h"

#include "platform/core/world.h"
#include "platform/physics/physics_world.h"

CharacterJoint::~CharacterJoint() {
    if (physics_) physics_->Detach(*this);
}

void CharacterJoint::OnEnable() {
    if (PhysicsWorld* p = PhysicsWorld::Of(world())) p->Attach(*this);
}

void CharacterJoint::OnDisable() {
    if (physics_) physics_->Detach(*this);
}

void CharacterJoint::LimitsChanged() {
    if (physics_ && isActiveAndEnabled()) physics_->Attach(*this);
}
