#pragma once
// The crowd scenes built through the engine the way the game builds its characters: copies of
// the game's body plan template (assets/templates/body_plan.json: bone origins at the joints,
// colliders offset to the bone centres), with the crowd scenes' values applied over it.

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/asset_database.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"
#include "platform/render/material_library.h"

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
    /// Where the template's bones differ from the crowd scenes' body plan (empty: nowhere).
    const std::vector<std::string>& differences() const { return differences_; }

private:
    std::unique_ptr<MaterialLibrary> materials_;
    std::unique_ptr<AssetDatabase> assets_;
    std::vector<std::string> differences_;
    std::unique_ptr<World> world_;
    std::unique_ptr<PhysicsWorld> physics_;
    long hits_ = 0;
};

}  // namespace crowd
