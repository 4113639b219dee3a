/*
 * Loads scenes by build index or by asset name, either at once or in stages through a queue that
 * EndFrame works on. Both ways end in Activate, which builds the new scene beside the old one in a
 * batch and swaps them only when the build succeeded. A queued load with a valid index takes three
 * EndFrame calls, and later loads wait behind it. Callbacks from AddSceneLoaded run inside
 * Activate; a load's own callback runs after that, from EndFrame.
 */
#include "platform/assets/scene_manager.h"

#include <algorithm>

#include "platform/assets/asset_database.h"
#include "platform/assets/scene_builder.h"
#include "platform/core/log.h"

namespace {
// Progress after each stage of an asynchronous load.
constexpr float kProgressParsed = 0.3f;
constexpr float kProgressPrepared = 0.9f;
}  // namespace

SceneManager::SceneManager(World& world, AssetDatabase& assets) : world_(world), assets_(assets) { ReloadBuildList(); }

bool SceneManager::ReloadBuildList(std::vector<std::string>* errors) {
    std::vector<std::string> found;
    BuildList list;
    bool ok = BuildList::Read(assets_, list, found);
    for (auto& e : found) Log::Warning(e);
    if (errors) errors->insert(errors->end(), found.begin(), found.end());
    build_ = ok ? std::move(list) : BuildList{};
    return ok;
}

// Callers notice a bad index by the empty string: with three scenes, 0 to 2 are valid, while 3 or
// -1 gives "".
std::string SceneManager::SceneName(int index) const {
    if (index < 0 || index >= sceneCountInBuildSettings()) return {};
    return build_.scenes[static_cast<size_t>(index)];
}

bool SceneManager::LoadScene(int index, std::vector<std::string>* errors) {
    World::Scope scope(world_);  // called from outside a frame too (the first scene)
    std::vector<std::string> found;
    bool ok = Activate(index, "single", found);
    if (errors) errors->insert(errors->end(), found.begin(), found.end());
    return ok;
}

// The index is not checked here; a bad one ends the operation with an error in the EndFrame that
// reaches it. The queue shares ownership, so the load goes on even if the caller drops the result.
std::shared_ptr<const SceneLoadOperation> SceneManager::LoadSceneAsync(int index, LoadDone done) {
    auto op = std::make_shared<SceneLoadOperation>();
    op->index_ = index;
    op->onDone_ = std::move(done);
    queue_.push_back(op);
    return op;
}

int SceneManager::AddSceneLoaded(SceneLoaded fn) {
    loaded_.emplace_back(nextCallbackId_, std::move(fn));
    return nextCallbackId_++;
}

void SceneManager::RemoveSceneLoaded(int id) {
    loaded_.erase(std::remove_if(loaded_.begin(), loaded_.end(), [id](auto& e) { return e.first == id; }),
                  loaded_.end());
}

void SceneManager::EndFrame() {
    // One stage of the oldest load per frame; activation therefore lands at the end of a frame.
    if (queue_.empty()) return;
    std::shared_ptr<SceneLoadOperation> op = queue_.front();
    Advance(*op);
    if (!op->done_) return;
    // Popped before the callback runs, so a load started by the callback joins a queue that no
    // longer holds this one. The local op keeps the operation alive.
    queue_.pop_front();
    if (auto done = std::move(op->onDone_)) done(*op);
}

void SceneManager::Advance(SceneLoadOperation& op) {
    std::string name = SceneName(op.index_);
    auto finish = [&op] {
        op.progress_ = 1;
        op.done_ = true;
    };
    if (name.empty()) {
        op.errors_.push_back("no scene with build index " + std::to_string(op.index_) + " (the build has " +
                             std::to_string(sceneCountInBuildSettings()) + ")");
        Log::Warning(op.errors_.back());
        finish();
        return;
    }
    // The stage moves on with each call, so progress goes 0.3, 0.9, then 1.
    switch (op.stage_++) {
        case 0: {
            // Read and parse the scene file; failures are reported by the build, with paths.
            std::string error;
            assets_.ReadJson(name, error);
            op.progress_ = kProgressParsed;
            return;
        }
        case 1: {
            // Parse every template the scene uses, so that activation only builds.
            std::string error;
            auto json = assets_.ReadJson(name, error);
            std::vector<std::string> todo;
            if (json) AssetDatabase::CollectReferences(*json, todo);
            std::vector<std::string> seen;
            while (!todo.empty()) {
                std::string t = std::move(todo.back());
                todo.pop_back();
                // Templates may use each other or share a third one; skipping seen names handles
                // each once and lets a cycle end.
                if (std::find(seen.begin(), seen.end(), t) != seen.end()) continue;
                seen.push_back(t);
                // A template that fails to load is passed over here; the build in the last stage
                // asks for it again and reports the error.
                if (auto tmpl = assets_.LoadTemplate(t, error)) AssetDatabase::CollectReferences(tmpl->root(), todo);
            }
            op.progress_ = kProgressPrepared;
            return;
        }
        default:
            Activate(op.index_, "async", op.errors_);
            finish();
            return;
    }
}

bool SceneManager::LoadScene(std::string_view name, std::vector<std::string>* errors) {
    std::vector<std::string> found;
    bool ok = Activate(std::string(name), kUnlistedScene, "single", found);
    if (errors) errors->insert(errors->end(), found.begin(), found.end());
    return ok;
}

bool SceneManager::Activate(int index, const char* mode, std::vector<std::string>& errors) {
    std::string name = SceneName(index);
    if (name.empty()) {
        errors.push_back("no scene with build index " + std::to_string(index) + " (the build has " +
                         std::to_string(sceneCountInBuildSettings()) + ")");
        Log::Warning(errors.back());
        return false;
    }
    return Activate(name, index, mode, errors);
}

bool SceneManager::Activate(const std::string& name, int index, const char* mode, std::vector<std::string>& errors) {
    int previous = world_.activeScene();
    // Set before building because BuildScene puts the objects into the active scene; the old index
    // is kept to go back to on failure.
    world_.SetActiveScene(index);
    world_.BeginBatch();
    SceneBuild build;
    if (!BuildScene(world_, assets_, name, build)) {
        world_.AbortBatch();
        world_.SetActiveScene(previous);
        for (auto& e : build.errors) Log::Warningf("LoadScene {}: {}", name, e);
        errors.insert(errors.end(), build.errors.begin(), build.errors.end());
        world_.TraceEvent(
            "scene_load",
            {{"index", index}, {"scene", name}, {"mode", mode}, {"ok", false}, {"errors", build.errors.size()}});
        return false;
    }
    // The new scene is complete: the previous one goes (with its OnDisable and OnDestroy), then
    // the new objects wake.
    std::vector<SceneObject*> old;
    // The roots are collected first, since destroying them changes the world's list. New roots are
    // told apart by pointer, not by scene index: when the active scene is reloaded, old and new
    // objects have the same index.
    for (SceneObject* r : world_.roots())
        if (r->scene() != kPersistentScene && std::find(build.roots.begin(), build.roots.end(), r) == build.roots.end())
            old.push_back(r);
    // Destroying one root may also destroy another through its OnDestroy; the Ref lets the loop
    // notice that and skip it.
    std::vector<Ref<SceneObject>> doomed(old.begin(), old.end());
    for (auto& r : doomed)
        if (r) world_.DestroyImmediate(r.get());
    // Runs after the old objects are gone and before CommitBatch wakes the new ones, so they wake
    // with the settings in place.
    ApplySceneSettings(world_, build);
    world_.CommitBatch();
    world_.TraceEvent(
        "scene_load",
        {{"index", index}, {"scene", name}, {"mode", mode}, {"ok", true}, {"objects", build.roots.size()}});
    auto callbacks = loaded_;  // a callback may add or remove callbacks
    for (auto& [id, fn] : callbacks) fn(index);
    return true;
}
