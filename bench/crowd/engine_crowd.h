#pragma once
// The crowd scenes built through the engine: scene objects with Rigidbody, colliders and
// CharacterJoint, the same tree as assets/templates/body_plan.json.

#include <memory>

#include "platform/core/world.h"
#include "platform/physics/physics_world.h"

namespace crowd {

class EngineCrowd {
public:
    /// `walkers`: kinematic bones posed by the walk cycle, one sphere query per character and
    /// step; otherwise the pile (limp bodies dropped from 2 m).
    EngineCrowd(bool walkers, int n);
    ~EngineCrowd();
    /// One frame of exactly one physics step.
    void Step();
    /// Bones found by the walkers' queries so far.
    long hits() const { return hits_; }

private:
    std::unique_ptr<World> world_;
    std::unique_ptr<PhysicsWorld> physics_;
    long hits_ = 0;
};

}  // namespace crowd
