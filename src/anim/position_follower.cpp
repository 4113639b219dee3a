#include "anim/position_follower.h"

void PositionFollower::Awake() {
    if (objectToFollow) offset = transform().position() - objectToFollow->transform.position();
}

void PositionFollower::Update() {
    if (objectToFollow) transform().SetPosition(objectToFollow->transform.position() + offset);
}
