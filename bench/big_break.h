#pragma once
// A big break for the benchmarks: three coin boxes in a row and an explosive crate behind them,
// made from the game's templates in the current world (and, when asked, the level's own boxes
// and crates), broken in one frame by the hard hit from above that a falling body gives them.
// Header only.

#include <algorithm>
#include <string>
#include <vector>

#include "anim/base/quat.h"
#include "anim/base/vec.h"
#include "platform/assets/instantiate.h"
#include "platform/assets/resources.h"
#include "platform/core/world.h"
#include "platform/physics/physics_types.h"
#include "props/breakable_box.h"
#include "props/explosive_box.h"

namespace bench {

struct BigBreak {
    Vec3 at{};
    std::vector<BreakableBox*> boxes;
    std::vector<ExplosiveBox*> crates;

    /// Makes the boxes and the crate at `at` (the first box's place) in the current world.
    bool Spawn(Vec3 where, std::string& error) {
        std::vector<std::string> errors;
        const TemplateRef box = Resources::LoadTemplate("templates/props/coin_box", &errors);
        const TemplateRef explosive = Resources::LoadTemplate("templates/props/explosive_crate", &errors);
        if (!box || !explosive) {
            error = errors.empty() ? "no coin box or explosive crate" : errors[0];
            return false;
        }
        at = where;
        boxes.clear();
        for (int i = 0; i < 3; ++i)
            if (SceneObject* o = Instantiate(box, at + Vec3{1.0f * static_cast<float>(i), 0, 0}, Quat::Identity()))
                boxes.push_back(o->GetComponent<BreakableBox>());
        crates.clear();
        if (SceneObject* c = Instantiate(explosive, at + Vec3{1.5f, 0, 1.2f}, Quat::Identity()))
            crates.push_back(c->GetComponent<ExplosiveBox>());
        return true;
    }
    /// Adds every other coin box and explosive crate of `world` (a level's own) to the break.
    void AddAllOf(World& world) {
        std::vector<BreakableBox*> moreBoxes;
        world.FindAll(moreBoxes);
        for (BreakableBox* b : moreBoxes)
            if (std::find(boxes.begin(), boxes.end(), b) == boxes.end()) boxes.push_back(b);
        std::vector<ExplosiveBox*> moreCrates;
        world.FindAll(moreCrates);
        for (ExplosiveBox* c : moreCrates)
            if (std::find(crates.begin(), crates.end(), c) == crates.end()) crates.push_back(c);
    }
    /// Breaks every box and the crate now; the pieces they release.
    int Break() {
        Collision hit;
        hit.relativeVelocity = {0, -8, 0};
        hit.contacts.emplace_back();
        hit.contacts.back().point = at;
        int released = 0;
        for (BreakableBox* b : boxes) {
            if (!b) continue;
            released += static_cast<int>(b->childRBs.size());
            b->OnCollisionEnter(hit);
        }
        for (ExplosiveBox* c : crates) {
            if (!c) continue;
            released += static_cast<int>(c->childRBs.size());
            c->OnCollisionEnter(hit);
        }
        return released;
    }
};

}  // namespace bench
