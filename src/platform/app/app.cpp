/*
 * Turns the parsed options into a running game or an asset check. App::Run registers the component
 * types, opens the services, the window and the project data, then builds a world, adds the
 * systems to it, loads the first scene and steps frames until a stop condition holds. Live play
 * goes through the window loop, while headless runs and replays use a plain loop; both share the
 * afterFrame test. The order of the locals in Run matters, since the world must be destroyed
 * before the systems and services that its objects use.
 */
#include "platform/app/app.h"

#include "platform/app/simulated_ad_service.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "anim/anim_components.h"
#include "control/control_components.h"
#include "control/movement_components.h"
#include "flow/flow_components.h"
#include "ui/game_ui_components.h"
#include "platform/assets/asset_check.h"
#include "platform/assets/asset_database.h"
#include "platform/assets/scene_manager.h"
#include "platform/assets/scene_settings.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/input/pointer_recording.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/physics_settings.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/material_library.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_components.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/screenshot.h"
#include "platform/render/window.h"
#include "platform/render/window_loop.h"
#include "platform/services/ad_service.h"
#include "platform/services/ad_service_factory.h"
#include "platform/services/analytics_log.h"
#include "platform/services/null_haptics.h"
#include "platform/services/services.h"
#include "platform/store/data_dir.h"
#include "platform/store/settings_store.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/ui_system.h"
#include "platform/vcam/vcam_components.h"
#include "platform/vcam/vcam_system.h"

namespace {

// Written by the signal handler and polled by afterFrame, so an interrupt ends the run between two
// frames and the normal shutdown still happens. volatile sig_atomic_t is the type the language
// lets a handler write.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

// A variable that is set but empty counts as no display. Run goes headless when this returns
// false.
bool HasDisplay() {
    const char* d = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (d && *d) || (w && *w);
}

// Hands the frame's input to the UI: the pointer for taps, the screen size for the canvases.
class UiInputBridge final : public WorldSystem {
public:
    UiInputBridge(InputSystem& input, UiSystem& ui) : input_(input), ui_(ui) {}
    void BeginFrame() override {
        const InputState& s = input_.state();
        Vec2 size{static_cast<float>(s.width()), static_cast<float>(s.height())};
        // size_ starts at -1 by -1, which no screen has, so the first frame reports its size;
        // after that the UI is told only of changes.
        if (size.x != size_.x || size.y != size_.y) {
            size_ = size;
            ui_.SetScreenSize(size);
        }
        ui_.SetPointer(UiPointer{s.pointerHeld(), s.pointerDown(), s.pointerUp(), s.pointer()});
    }

private:
    InputSystem& input_;
    UiSystem& ui_;
    Vec2 size_{-1, -1};
};

}  // namespace

namespace {

// A scene's lighting and fog ("settings": {"fog": true, "fogColor": …}), one key each, checked
// while the scene is built and applied when it is activated.
void RegisterRenderSceneSettings() {
    enum class Kind { Colour, Flag, Number };
    const std::pair<const char*, Kind> keys[] = {{"ambientLight", Kind::Colour}, {"fogColor", Kind::Colour},
                                                 {"fog", Kind::Flag}, {"fogStartDistance", Kind::Number},
                                                 {"fogEndDistance", Kind::Number}};
    for (auto [key, kind] : keys) {
        std::string name = key;
        // The first function checks the value and reports a wrong one through the load context
        // without touching the render settings; the second writes them. Both capture by value,
        // because they are kept after the loop's variables are gone.
        SceneSettings::Get().Register(
            name, SceneSetting{[kind](const Json& v, LoadContext& ctx) {
                                   Rgba c;
                                   bool ok = kind == Kind::Colour ? MaterialLibrary::ParseColor(v, c)
                                             : kind == Kind::Flag ? v.is_boolean()
                                                                  : v.is_number();
                                   if (!ok)
                                       ctx.Error(kind == Kind::Colour ? "expected a colour [r, g, b(, a)] or \"#RRGGBB\""
                                                 : kind == Kind::Flag ? "expected true or false"
                                                                      : "expected a number");
                                   return ok;
                               },
                               [name](World&, const Json& v) {
                                   std::string error;
                                   // Apply takes an object of settings, so the single value is
                                   // wrapped under its key again. The value has already passed the
                                   // check above, so the error text is not read.
                                   RenderSettings::Apply(Json{{name, v}}, error);
                               }});
    }
}

}  // namespace

// Has to run before any scene, template or record is read, since the data refers to types by name
// and the registry must know them. Run calls it ahead of both the asset check and the game.
void RegisterAllTypes() {
    RegisterRenderSceneSettings();
    RegisterAnimComponents();
    RegisterPhysicsComponents();
    RegisterRenderComponents();
    RegisterUiComponents();
    RegisterVcamComponents();
    RegisterFlowComponents();
    RegisterGameUiComponents();
    RegisterControlComponents();
    RegisterMovementComponents();
}

namespace {

// Project data that scenes rely on, read before any scene: the shared materials by name, and
// the layer names with the layer collision table.
constexpr const char* kMaterialsFile = "materials.json";
constexpr const char* kPhysicsFile = "physics.json";

// Tries both files even when the first one fails, so a single run reports the problems of both. A
// missing materials file is accepted, while the physics file is left to PhysicsSettings::Load to
// judge. The result is true only if errors is empty, so entries that were there before the call
// also make it false.
bool LoadProjectData(const std::string& root, PhysicsSettings& physics, std::vector<std::string>& errors) {
    std::string error;
    std::string path = root + "/" + kMaterialsFile;
    if (std::filesystem::exists(path) && !MaterialLibrary::Global().LoadFile(path, error)) errors.push_back(error);
    if (!PhysicsSettings::Load(root + "/" + kPhysicsFile, physics, error)) errors.push_back(error);
    return errors.empty();
}

// A registered filename goes to its own check instead of being sorted as a template, scene or
// record. The checks load into scratch objects, which leaves the shared material library and the
// caller's settings as they are. The setup keeps its own copy of physics, so it does not depend on
// the caller's variable.
void RegisterProjectDataChecks(const PhysicsSettings& physics) {
    RegisterAssetCheck(kMaterialsFile, [](const std::string& path, std::vector<std::string>& errors) {
        MaterialLibrary scratch;
        std::string error;
        if (!scratch.LoadFile(path, error)) errors.push_back(error);
    });
    RegisterAssetCheck(kPhysicsFile, [](const std::string& path, std::vector<std::string>& errors) {
        PhysicsSettings scratch;
        std::string error;
        if (!PhysicsSettings::Load(path, scratch, error)) errors.push_back(error);
    });
    // Layers in data are written by name: the scratch worlds of the check know the names.
    RegisterAssetCheckSetup([physics](World& w) { physics.Apply(w, nullptr); });
}

}  // namespace

int App::CheckAssetsAndExit() {
    std::string root = options_.assets.empty() ? AssetDatabase::DefaultRoot() : options_.assets;
    std::vector<std::string> errors;
    // Scenes name shared materials and layers: have them before the scenes are built.
    PhysicsSettings physics;
    // The result is not needed: problems stay in errors, and the check carries on to report on the
    // other assets too.
    LoadProjectData(root, physics, errors);
    RegisterProjectDataChecks(physics);
    // CheckAssets answers only for the errors it adds itself, so a problem found by
    // LoadProjectData needs the separate test for empty.
    bool ok = CheckAssets(root, errors) && errors.empty();
    for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    if (!ok) {
        std::fprintf(stderr, "check-assets: %zu problem(s) in %s\n", errors.size(), root.c_str());
        return 1;
    }
    std::printf("check-assets: %s is fine\n", root.c_str());
    return 0;
}

// Returns the process exit code: 0 after a normal run, 1 when something it needs cannot be opened
// or loaded, or when the screenshot fails.
int App::Run() {
    const Options& o = options_;
    if (o.help) {
        std::fputs(Usage().c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("boardbrawl 0.1.0\n");
        return 0;
    }
    RegisterAllTypes();
    if (o.checkAssets) return CheckAssetsAndExit();

    // Without a display the run becomes headless even if the option was not given.
    const bool headless = o.headless || !HasDisplay();
    // A screenshot needs pictures even headless: an off-screen GL context then.
    const bool draws = !headless || !o.screenshot.empty();

    // Services first: the world's objects reach them from their first Awake.
    std::filesystem::path dataDir = o.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(o.dataDir);
    std::unique_ptr<SettingsStore> store = SettingsStore::Open(dataDir);
    // An explicit choice wins; otherwise headless runs get "instant" and windowed ones
    // "simulated". The simulated service is made here and not by the factory, so it is handed its
    // analytics log separately.
    std::string adsKind = o.ads.empty() ? (headless ? "instant" : "simulated") : o.ads;
    std::unique_ptr<AdService> ads;
    if (adsKind == "simulated") {
        ads = std::make_unique<SimulatedAdService>();
        ads->SetAnalyticsLog(AnalyticsLog::InDataDir(dataDir));
    } else {
        ads = MakeAdService(adsKind, dataDir);
    }
    // The factory can give null for the requested kind; the run then goes on with another service
    // instead of stopping.
    if (!ads) {
        Log::Warningf("the \"{}\" advert service is not available here; using \"instant\"", adsKind);
        ads = MakeAdService("instant", dataDir);
    }
    NullHaptics haptics;
    Services::store = store.get();
    Services::ads = ads.get();
    Services::haptics = &haptics;

    Window window;
    SceneRenderer renderer;
    if (draws) {
        Window::Options wo;
        wo.offscreen = headless;
        wo.hidden = headless;
        std::string error;
        // The order matters: if the window does not open, the short circuit skips the renderer,
        // which needs the window's GL context.
        if (!window.Open(wo, error) || !renderer.Init(error)) {
            std::fprintf(stderr, "boardbrawl: cannot draw: %s\n", error.c_str());
            return 1;
        }
    }

    PointerReplayer replayer;
    // Opened before the world is made, because the recording's header supplies the world's seed.
    if (!o.replay.empty()) {
        std::string error;
        if (!replayer.Open(o.replay, error)) {
            std::fprintf(stderr, "boardbrawl: %s\n", error.c_str());
            return 1;
        }
    }

    AssetDatabase assets(o.assets.empty() ? AssetDatabase::DefaultRoot() : o.assets);
    PhysicsSettings physicsSettings;
    {
        std::vector<std::string> errors;
        // Unlike the asset check, which carries on, the game does not start when project data
        // fails to load.
        if (!LoadProjectData(assets.root(), physicsSettings, errors)) {
            for (const std::string& e : errors) std::fprintf(stderr, "boardbrawl: %s\n", e.c_str());
            return 1;
        }
    }
    int exitCode = 0;
    // The systems outlive the world: its destruction tells them of every object it frees.
    InputSystem input;
    UiSystem ui;
    UiInputBridge bridge(input, ui);
    Tweens tweens;
    VcamSystem vcams;
    // The scene manager and the physics world are constructed from the world, so they can only be
    // filled inside the block below; declaring them here makes them outlive it.
    std::unique_ptr<SceneManager> scenes;
    std::unique_ptr<PointerRecorder> recorder;
    std::unique_ptr<PhysicsWorld> physics;
    {
        WorldConfig config;
        config.seed = o.seed;
        if (replayer.loaded()) {
            // A replay repeats the recorded run: its seed, unless another is asked for.
            uint64_t recorded = replayer.header().seed;
            // For example, a recording made with seed 7 runs with 7 when no seed is given; if 9 is
            // given, it runs with 9 and logs the warning.
            if (!o.seedGiven) config.seed = recorded;
            else if (o.seed != recorded)
                Log::Warningf("replaying a run recorded with seed {} under seed {}: it will not repeat exactly",
                              recorded, o.seed);
        }
        // A fixed headless step longer than the usual clamp is taken as it is.
        config.maximumDeltaTime = std::max(config.maximumDeltaTime, o.dt);
        World world(config);
        if (!o.trace.empty()) world.trace().Open(o.trace);
        ads->SetObserver([&world](std::string_view call, const nlohmann::json& args) {
            world.TraceEvent("service", {{"call", call}, {"args", args}});
        });

        // The order of the systems is the order of their calls within each phase of a frame.
        world.AddSystem(&input);
        if (!o.record.empty()) {
            recorder = std::make_unique<PointerRecorder>(o.record, o.seed, o.dt);
            world.AddSystem(recorder.get());
        }
        // Added after the input system and before the UI, so that within a frame it copies the
        // state once input has had its turn and before the UI takes its own.
        world.AddSystem(&bridge);
        world.AddSystem(&ui);
        // Because it adds itself, the place of this constructor call fixes its turn: after the UI
        // and ahead of the scene manager.
        physics = std::make_unique<PhysicsWorld>(world);  // adds itself
        // Has to come before the first scene loads, since scene data writes layers by name.
        physicsSettings.Apply(world, physics.get());
        scenes = std::make_unique<SceneManager>(world, assets);
        world.AddSystem(scenes.get());
        world.AddSystem(&tweens);
        world.AddSystem(&vcams);
        if (replayer.loaded()) input.SetSource(&replayer);
        // A headless run does not go through the window loop, so it gets a fixed portrait size
        // here; the screenshot reads the size back from this state.
        if (headless) input.state().SetScreenSize(540, 960);

        int start = o.scene.value_or(0);
        std::vector<std::string> errors;
        // The count is tested first, so an empty build list ends here without a load attempt.
        // Failure sets the exit code and falls through, so the observer and the service pointers
        // are still cleared below.
        if (scenes->sceneCountInBuildSettings() == 0 || !scenes->LoadScene(start, &errors)) {
            std::fprintf(stderr, "boardbrawl: cannot load scene %d\n", start);
            exitCode = 1;
        } else {
            // Installed only when a loop is about to poll the flag; set any earlier, they would
            // hold an interrupt back until startup had finished.
            std::signal(SIGINT, OnSignal);
            std::signal(SIGTERM, OnSignal);
            int64_t frames = 0;
            auto afterFrame = [&]() -> bool {
                ++frames;
                // frames has already been raised, so it counts from 1: an atFrame of 1 takes the
                // picture after the first frame.
                if (!o.screenshot.empty() && frames == o.atFrame) {
                    std::string error;
                    int w = draws && !headless ? window.drawableWidth() : input.state().width();
                    int h = draws && !headless ? window.drawableHeight() : input.state().height();
                    if (!SaveScreenshot(renderer, world, w, h, o.screenshot, error, &ui.drawList())) {
                        std::fprintf(stderr, "boardbrawl: screenshot: %s\n", error.c_str());
                        exitCode = 1;
                    }
                }
                // Returns whether to go on. With a limit of 3, the third call finds 3 < 3 false
                // and the run ends after exactly three frames. The test follows the frame, so in
                // the loop below a limit of 0 still runs one.
                return !g_stop && (!o.frames || frames < *o.frames);
            };
            if (!headless && !replayer.loaded()) {
                WindowLoopHooks hooks;
                hooks.ui = [&]() { return &ui.drawList(); };
                hooks.afterFrame = afterFrame;
                RunWindowLoop(window, world, renderer, input, hooks);
            } else {
                // Headless, or a replay: the recorded (or fixed) frame steps, one after another.
                for (;;) {
                    if (!headless && !window.PollEvents()) break;
                    world.Frame(replayer.loaded() ? replayer.NextFrameDt(o.dt) : o.dt);
                    // Headless runs skip the drawing of each frame; afterFrame asks for the one
                    // picture itself when it is due.
                    if (!headless) {
                        renderer.Render(world, Camera::FindMain(world), window.drawableWidth(), window.drawableHeight(),
                                        &ui.drawList());
                        window.Swap();
                    }
                    if (!afterFrame()) break;
                    // A replay ends with its recording unless a frame limit was given. Then the
                    // limit decides, and the run can go on past the last recorded frame.
                    if (replayer.loaded() && replayer.finished() && !o.frames) break;
                }
            }
            if (headless)
                std::printf("boardbrawl: frames %lld game_time %.3f scene %d\n", static_cast<long long>(frames),
                            world.time().time, world.activeScene());
        }
        // The observer refers to world, which is destroyed at the end of this block while the
        // advert service lives on.
        ads->SetObserver(nullptr);
    }
    // Cleared only after the world's block has closed, because its objects can reach the services
    // until they are destroyed.
    Services::store = nullptr;
    Services::ads = nullptr;
    Services::haptics = nullptr;
    return exitCode;
}
