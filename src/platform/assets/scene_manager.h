#pragma once
// Scenes by build index: the build list, loading a scene in replacing mode (every object not
// marked to survive goes, the scene's objects come), loads spread over a few frames with a
// progress value, and the callbacks that hear of each loaded scene.
//
// A load builds the new scene first, inside a batch, and only when it built without error
// destroys the previous scene's objects and wakes the new ones; a scene with bad data leaves
// the current one in place. Loads are written to the trace ("scene_load").
//
//   SceneManager scenes(world, assets);   // reads assets/build.json
//   world.AddSystem(&scenes);
//   auto op = scenes.LoadSceneAsync(1);   // op->progress() 0..1, op->isDone()

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/build_list.h"
#include "platform/core/world.h"

class AssetDatabase;

/// The scene index of the objects of a scene loaded by name from outside the build list.
inline constexpr int kUnlistedScene = -2;

/// A scene load in progress. Progress only grows; it is 1 once the load is done.
class SceneLoadOperation {
public:
    /// Build index being loaded.
    int buildIndex() const { return index_; }
    /// 0..1: the file read, the templates it uses read, then the scene built and activated.
    float progress() const { return progress_; }
    /// True once the scene is active (or the load failed).
    bool isDone() const { return done_; }
    /// True when the load failed; errors() says why and the previous scene stays.
    bool failed() const { return !errors_.empty(); }
    const std::vector<std::string>& errors() const { return errors_; }

private:
    friend class SceneManager;
    int index_ = 0;
    int stage_ = 0;
    float progress_ = 0;
    bool done_ = false;
    std::vector<std::string> errors_;
    std::function<void(const SceneLoadOperation&)> onDone_;
};

class SceneManager final : public FindableSystem<SceneManager> {
public:
    /// Reads the build list of `assets`; errors are logged (and the list is then empty).
    SceneManager(World& world, AssetDatabase& assets);

    /// Reads build.json again. Returns false with `errors` (also logged) when it is bad.
    bool ReloadBuildList(std::vector<std::string>* errors = nullptr);
    /// Number of scenes in the build list.
    int sceneCountInBuildSettings() const { return static_cast<int>(build_.scenes.size()); }
    /// Build index of the scene last loaded (the world's active scene).
    int activeSceneBuildIndex() const { return world_.activeScene(); }
    /// Asset name of a scene by build index ("" when out of range).
    std::string SceneName(int index) const;

    /// Loads a scene now (start-up, tests, tools; game code inside a frame uses
    /// LoadSceneAsync). Returns false with `errors` (also logged) when it cannot be loaded.
    bool LoadScene(int index, std::vector<std::string>* errors = nullptr);
    /// Loads a scene that is not in the build list (a tool's own scene) by asset name
    /// ("scenes/skin_showcase"), now and as LoadScene(index) does; its objects belong to the
    /// scene kUnlistedScene. False with `errors` (also logged) when it cannot be loaded.
    bool LoadScene(std::string_view name, std::vector<std::string>* errors = nullptr);
    using LoadDone = std::function<void(const SceneLoadOperation&)>;
    /// Starts loading a scene over the next frames; it is activated at the end of a frame.
    /// Loads run one after another, in the order asked. `done` runs when the load is done:
    /// after activation, once the new scene's objects are awake and before their first frame
    /// (or when it failed).
    std::shared_ptr<const SceneLoadOperation> LoadSceneAsync(int index, LoadDone done = {});

    using SceneLoaded = std::function<void(int buildIndex)>;
    /// Calls `fn` after every scene load, once the new scene's objects are awake. Returns an
    /// id for RemoveSceneLoaded.
    int AddSceneLoaded(SceneLoaded fn);
    void RemoveSceneLoaded(int id);

    void EndFrame() override;

private:
    bool Activate(int index, const char* mode, std::vector<std::string>& errors);
    bool Activate(const std::string& name, int index, const char* mode, std::vector<std::string>& errors);
    void Advance(SceneLoadOperation& op);

    World& world_;
    AssetDatabase& assets_;
    BuildList build_;
    std::deque<std::shared_ptr<SceneLoadOperation>> queue_;
    std::vector<std::pair<int, SceneLoaded>> loaded_;
    int nextCallbackId_ = 1;
};
