/*
 * Awake measures the offset once and Update reapplies it every frame, overwriting other moves of
 * this object.
 */
#include "anim/position_follower.h"
#include "platform/core/type_registry.h"

void PositionFollower::Awake() {
    // With no target yet, the offset keeps its zero default.
    if (objectToFollow) offset = transform().position() - objectToFollow->transform.position();
}

void PositionFollower::Update() {
    if (objectToFollow) transform().SetPosition(objectToFollow->transform.position() + offset);
}

void PositionFollower::Describe(TypeBuilder<PositionFollower>& type) {
    type.Doc("Keeps its object at the world offset from another object that it had when created")
        .Field("objectToFollow", &PositionFollower::objectToFollow, "The object to follow");
}
