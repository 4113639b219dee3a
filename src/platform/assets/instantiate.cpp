/*
 * Builds copies of templates inside a world batch: the tree is loaded first, placed next, and only
 * then committed, while a failed build aborts the batch. The Instantiate overloads differ just in
 * how they choose the world, parent and pose before reaching InstantiateInto. InstantiateReusable
 * first asks the world for a kept copy and falls back to a new one.
 */
#include "platform/assets/instantiate.h"

#include "platform/assets/tree_loader.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace {
// A parent decides the world, so a copy never lands in a different world from the object it hangs
// under.
World& WorldOf(SceneObject* parent) { return parent ? parent->world() : World::Current(); }

SceneObject* Spawn(const TemplateRef& t, SceneObject* parent, const SpawnPose* pose) {
    if (!t.asset) {
        Log::Warning("Instantiate: the template reference is empty");
        return nullptr;
    }
    return InstantiateInto(WorldOf(parent), *t.asset, parent, pose);
}
}  // namespace

SceneObject* InstantiateInto(World& world, const Template& t, SceneObject* parent, const SpawnPose* pose,
                             std::vector<std::string>* errors) {
    TreeLoader loader(world, t.database());
    world.BeginBatch();
    SceneObject* root = loader.BuildTemplate(t, parent);
    if (!loader.ok() || !root) {
        world.AbortBatch();
        if (errors) errors->insert(errors->end(), loader.errors().begin(), loader.errors().end());
        else
            for (auto& e : loader.errors()) Log::Warningf("Instantiate {}: {}", t.name(), e);
        return nullptr;
    }
    // The pose is set before the commit, so components that wake there already see the final
    // place.
    if (pose) root->transform.SetPositionAndRotation(pose->position, pose->rotation);
    world.CommitBatch();
    // Awake may destroy the copy at once; a destroyed copy reads as absent.
    return root->liveness()->alive ? root : nullptr;
}

SceneObject* Instantiate(const TemplateRef& t) { return Spawn(t, nullptr, nullptr); }
SceneObject* Instantiate(const Template& t) { return InstantiateInto(World::Current(), t, nullptr, nullptr); }
SceneObject* Instantiate(const TemplateRef& t, SceneObject* parent) { return Spawn(t, parent, nullptr); }
SceneObject* Instantiate(const Template& t, SceneObject* parent) {
    return InstantiateInto(WorldOf(parent), t, parent, nullptr);
}
SceneObject* Instantiate(const TemplateRef& t, Vec3 position, Quat rotation, SceneObject* parent) {
    SpawnPose pose{position, rotation};
    return Spawn(t, parent, &pose);
}
SceneObject* Instantiate(const Template& t, Vec3 position, Quat rotation, SceneObject* parent) {
    SpawnPose pose{position, rotation};
    return InstantiateInto(WorldOf(parent), t, parent, &pose);
}

SceneObject* InstantiateReusable(const TemplateRef& t, Vec3 position, Quat rotation, SceneObject* parent) {
    World& world = WorldOf(parent);
    // An empty reference skips the kept copies and reaches Instantiate, which logs the warning and
    // returns null.
    if (t.asset)
        if (SceneObject* kept = world.TakeKept(t.get(), parent)) {
            // Placed before it is activated, so OnEnable finds the new pose and not the one the
            // copy was recycled with.
            kept->transform.SetPositionAndRotation(position, rotation);
            kept->SetActive(true);
            // OnEnable may destroy the copy at once, as Awake may a new one.
            return kept->liveness()->alive && !kept->destroyPending() ? kept : nullptr;
        }
    SceneObject* copy = Instantiate(t, position, rotation, parent);
    if (copy) world.MarkReusable(*copy, t.asset);
    return copy;
}
