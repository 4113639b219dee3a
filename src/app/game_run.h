#pragma once
// One run of the game without its window: the world with every system the frame loop needs
// (input, UI, physics, scenes, tweens, virtual cameras, lighting and fog), the project data the
// scenes rely on (the run's own shared materials, the layers), and the trace. The program runs
// one; tests and benchmarks make their own to play real scenes headless with scripted input.
//
// The run's services (settings store, adverts, haptics) are the caller's; UseServices adds them
// to the run's world, where its objects find them.
//
//   RegisterAllTypes();
//   GameRun run({.seed = 1});
//   run.UseServices(store.get(), &ads, &haptics);
//   if (!run.Start(0, error)) ...
//   run.input().SetSource(&queue);   // scripted pointer
//   for (...) run.Frame(1.0f / 60);

#include <cstdint>
#include <memory>
#include <string>

#include "platform/assets/asset_database.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/physics/physics_settings.h"
#include "platform/render/material_library.h"
#include "platform/render/render_settings.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui_system.h"
#include "platform/vcam/vcam_system.h"

class AdService;
class Haptics;
class PhysicsWorld;
class PointerRecorder;
class SceneManager;
class SettingsStore;

struct GameRunConfig {
    uint64_t seed = 1;
    /// Largest frame step taken as it is, seconds.
    float maximumDeltaTime = 0.1f;
    /// Asset folder; empty: the game's own.
    std::string assets;
    /// JSON-lines trace file; empty: none.
    std::string trace;
    /// Records the input of every frame here; empty: no recording.
    std::string record;
    /// Nominal frame step written in a recording's header.
    float recordDt = 1.0f / 60.0f;
    /// Screen size in pixels until a window says otherwise.
    int screenWidth = 540, screenHeight = 960;
};

class GameRun {
public:
    explicit GameRun(const GameRunConfig& config);
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    /// Whether the project data loaded and the trace and recording files could be made;
    /// error() says what was wrong otherwise.
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    /// Adds the run's services to its world, before Start: the objects reach them from their
    /// first Awake. They may go before or after the run. Any may be null (a tool or a test that
    /// needs none): the game then goes on without it — an advert's callback runs at once as if
    /// none could be shown, stored values read as their defaults and are not kept, a vibration
    /// does nothing.
    void UseServices(SettingsStore* store, AdService* ads, Haptics* haptics);
    /// Loads the scene with that build index now. False with `error` when it cannot.
    bool Start(int buildIndex, std::string& error);
    /// One frame of `dt` real seconds.
    void Frame(float dt) { world_->Frame(dt); }
    /// Ends the run's recording. False with `error` when some of it could not be written.
    bool Finish(std::string& error);

    World& world() { return *world_; }
    InputSystem& input() { return input_; }
    UiSystem& ui() { return ui_; }
    SceneManager& scenes() { return *scenes_; }
    PhysicsWorld& physics() { return *physics_; }
    RenderSettings& renderSettings() { return renderSettings_; }
    AssetDatabase& assets() { return assets_; }

private:
    class UiInputBridge;
    void AddError(const std::string& e) { error_ += (error_.empty() ? "" : "\n") + e; }

    std::string error_;
    AssetDatabase assets_;
    PhysicsSettings physicsSettings_;
    MaterialLibrary materials_;
    // The systems are declared before the world so that they outlive it: the world's objects
    // let go of them as they are destroyed.
    InputSystem input_;
    RenderSettings renderSettings_;
    UiSystem ui_;
    std::unique_ptr<UiInputBridge> bridge_;
    Tweens tweens_;
    VcamSystem vcams_;
    std::unique_ptr<PointerRecorder> recorder_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<World> world_;
};

/// Project data files under the asset folder that scenes rely on.
inline constexpr const char* kMaterialsFile = "materials.json";
inline constexpr const char* kPhysicsFile = "physics.json";

/// Reads the project data that scenes rely on: the shared materials and the physics layers.
bool LoadProjectData(const std::string& assetsRoot, MaterialLibrary& materials, PhysicsSettings& physics,
                     std::vector<std::string>& errors);
