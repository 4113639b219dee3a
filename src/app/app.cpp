#include "app/app.h"

#include "app/drawing.h"
#include "app/frame_driver.h"
#include "app/game_run.h"
#include "app/simulated_ad_service.h"
#include "bot/autoplay.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "anim/anim_components.h"
#include "characters/characters_components.h"
#include "control/control_components.h"
#include "flow/build_indices.h"
#include "flow/flow_components.h"
#include "flow/level.h"
#include "flow/loading.h"
#include "props/props_components.h"
#include "ui/developer_overlay.h"
#include "skins/skins_components.h"
#include "ui/game_ui_components.h"
#include "platform/assets/asset_check.h"
#include "platform/assets/asset_database.h"
#include "platform/assets/scene_settings.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/input/pointer_recording.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/physics_settings.h"
#include "platform/render/material_library.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_components.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/screenshot.h"
#include "platform/render/window.h"
#include "platform/services/ad_service.h"
#include "platform/services/ad_service_factory.h"
#include "platform/services/analytics_log.h"
#include "platform/services/null_haptics.h"
#include "platform/store/data_dir.h"
#include "platform/store/settings_store.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/ui_system.h"
#include "platform/vcam/vcam_components.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

bool HasDisplay() {
    const char* d = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (d && *d) || (w && *w);
}

}  // namespace

namespace {

// A scene's lighting and fog ("settings": {"fog": true, "fogColor": …}), one key each, checked
// while the scene is built and applied when it is activated.
void RegisterRenderSceneSettings() {
    enum class Kind { Colour, Flag, Number };
    const std::pair<const char*, Kind> keys[] = {{"ambientLight", Kind::Colour},
                                                 {"fogColor", Kind::Colour},
                                                 {"fog", Kind::Flag},
                                                 {"fogStartDistance", Kind::Number},
                                                 {"fogEndDistance", Kind::Number}};
    for (auto [key, kind] : keys) {
        std::string name = key;
        SceneSettings::Get().Register(
            name, SceneSetting{[kind](const Json& v, LoadContext& ctx) {
                                   Rgba c;
                                   bool ok = kind == Kind::Colour ? MaterialLibrary::ParseColor(v, c)
                                             : kind == Kind::Flag ? v.is_boolean()
                                                                  : v.is_number();
                                   if (!ok)
                                       ctx.Error(kind == Kind::Colour
                                                     ? "expected a colour [r, g, b(, a)] or \"#RRGGBB\""
                                                 : kind == Kind::Flag ? "expected true or false"
                                                                      : "expected a number");
                                   return ok;
                               },
                               [name](World& world, const Json& v) {
                                   std::string error;
                                   if (RenderSettings* lighting = world.Get<RenderSettings>())
                                       lighting->Apply(Json{{name, v}}, error);
                               }});
    }
}

}  // namespace

void RegisterAllTypes() {
    RegisterRenderSceneSettings();
    RegisterAnimComponents();
    RegisterPhysicsComponents();
    RegisterRenderComponents();
    RegisterUiComponents();
    RegisterVcamComponents();
    RegisterFlowComponents();
    RegisterCharacterComponents();
    RegisterPropsComponents();
    RegisterGameUiComponents();
    RegisterControlComponents();
    RegisterSkinComponents();
}

namespace {

void RegisterProjectDataChecks(const PhysicsSettings& physics, std::shared_ptr<MaterialLibrary> materials) {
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
    // Layers and shared materials are written by name: the scratch worlds of the check know them.
    RegisterAssetCheckSetup([physics, materials](World& w) {
        physics.Apply(w, nullptr);
        w.AddSystem(materials.get());
    });
}

}  // namespace

int App::CheckAssetsAndExit() {
    std::string root = options_.assets.empty() ? AssetDatabase::DefaultRoot() : options_.assets;
    std::vector<std::string> errors, unchecked;
    // Scenes and templates name shared materials and layers: have them before the scenes are
    // built. Without them every file would only report their absence, so nothing else is checked.
    PhysicsSettings physics;
    auto materials = std::make_shared<MaterialLibrary>();
    const bool projectData = LoadProjectData(root, *materials, physics, errors);
    bool ok = projectData;
    if (projectData) {
        RegisterProjectDataChecks(physics, materials);
        ok = CheckAssets(root, errors, &unchecked) && errors.empty();
    }
    for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    if (!ok) {
        std::fprintf(stderr, "check-assets: %zu problem(s) in %s", errors.size(), root.c_str());
        if (!projectData)
            std::fprintf(stderr, "; nothing else was checked: every scene and template relies on %s and %s",
                         kMaterialsFile, kPhysicsFile);
        else if (!unchecked.empty())
            std::fprintf(stderr, "; %zu file(s) that use a broken one were not checked", unchecked.size());
        std::fprintf(stderr, "\n");
        return 1;
    }
    std::printf("check-assets: %s is fine\n", root.c_str());
    return 0;
}

namespace {

/// The run's platform services (settings store, adverts, haptics), made before the run and added
/// to its world, where game code finds them from the first Awake.
class RunServices {
public:
    RunServices(const Options& o, bool headless) {
        const std::filesystem::path dataDir = o.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(o.dataDir);
        store_ = SettingsStore::Open(dataDir);
        const std::string kind = o.ads.empty() ? (headless ? "instant" : "simulated") : o.ads;
        kind_ = kind;
        if (kind == "simulated") {
            ads_ = std::make_unique<SimulatedAdService>();
            ads_->SetAnalyticsLog(AnalyticsLog::InDataDir(dataDir));
        } else {
            ads_ = MakeAdService(kind, dataDir);
        }
        if (!ads_) {
            Log::Warningf("the \"{}\" advert service is not available here; using \"instant\"", kind);
            ads_ = MakeAdService("instant", dataDir);
            kind_ = "instant";
        }
    }
    RunServices(const RunServices&) = delete;
    RunServices& operator=(const RunServices&) = delete;

    /// Traces every advert and analytics call into a world for as long as it lives.
    class CallTrace {
    public:
        CallTrace(AdService& ads, World& world) : ads_(ads) {
            ads_.SetObserver([&world](std::string_view call, const nlohmann::json& args) {
                world.TraceEvent("service", {{"call", call}, {"args", args}});
            });
        }
        ~CallTrace() { ads_.SetObserver(nullptr); }
        CallTrace(const CallTrace&) = delete;
        CallTrace& operator=(const CallTrace&) = delete;

    private:
        AdService& ads_;
    };
    AdService& ads() { return *ads_; }
    /// Whether a rewarded advert can be watched: every kind of service but the ad-free one.
    bool rewardsWatched() const { return kind_ != "none"; }
    /// Adds the services to the run's world.
    void Serve(GameRun& run) { run.UseServices(store_.get(), ads_.get(), &haptics_); }

private:
    std::unique_ptr<SettingsStore> store_;
    std::unique_ptr<AdService> ads_;
    std::string kind_;
    NullHaptics haptics_;
};

/// The most resident memory the process has had, megabytes (0 where the system does not say).
double PeakResidentMegabytes() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    double kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %lf kB", &kb) == 1) break;
    std::fclose(f);
    return kb / 1024.0;
}

/// Reads the recording of --replay whole. False, said why, when it cannot be played.
bool OpenReplay(const std::string& path, PointerReplayer& replayer) {
    std::string error;
    if (replayer.Open(path, error)) return true;
    std::fprintf(stderr, "boardbrawl: %s\n", error.c_str());
    return false;
}

GameRunConfig MakeRunConfig(const Options& o, const PointerReplayer& replayer) {
    GameRunConfig config;
    config.seed = o.seed;
    if (replayer.loaded()) {
        // A replay repeats the recorded run: its seed, unless another is asked for.
        const uint64_t recorded = replayer.header().seed;
        if (!o.seedGiven) config.seed = recorded;
        else if (o.seed != recorded)
            Log::Warningf("replaying a run recorded with seed {} under seed {}: it will not repeat exactly", recorded,
                          o.seed);
    }
    // A fixed headless step longer than the usual clamp is taken as it is.
    config.maximumDeltaTime = std::max(config.maximumDeltaTime, o.dt);
    config.screenWidth = o.screenWidth;
    config.screenHeight = o.screenHeight;
    config.assets = o.assets;
    config.trace = o.trace;
    config.record = o.record;
    config.recordDt = o.dt;
    if (o.width > 0) {
        config.screenWidth = o.width;
        config.screenHeight = o.height;
    }
    return config;
}

/// Loads the first scene. --scene with a level's build index is the developer override of the
/// starting level: the game still starts from its loading scene (which brings the main scene and
/// its managers), and `hook`, added to the world, sends the loading step to that level. Scenes
/// 0 and 1 load as they are. False, said why, when the scene cannot load.
bool StartGame(const Options& o, GameRun& run, LoadingHook& hook) {
    const bool level = o.scene && *o.scene > BuildIndex::kMain;
    if (level) run.world().AddSystem(&hook);
    std::string error;
    if (!run.Start(o.scene && !level ? *o.scene : BuildIndex::kLoading, error)) {
        std::fprintf(stderr, "boardbrawl: %s\n", error.c_str());
        return false;
    }
    if (level && !run.world().FindFirst<Loading>())
        Log::Warningf("--scene {}: the first scene has no loading sequence to start that level", *o.scene);
    return true;
}

}  // namespace

std::optional<int> App::RunWithoutGame() {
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
    if (o.listTypes) {
        std::fputs(TypeRegistry::Get().Reference().c_str(), stdout);
        return 0;
    }
    if (o.checkAssets) return CheckAssetsAndExit();
    if (!o.skinPictures.empty()) return TakeSkinPictures();
    return std::nullopt;
}

int App::Run() {
    if (std::optional<int> status = RunWithoutGame()) return *status;
    const Options& o = options_;
    const bool headless = o.headless || !HasDisplay();

    // Services first: the world's objects reach them from their first Awake.
    RunServices services(o, headless);
    Window window;
    SceneRenderer renderer;
    // A screenshot needs pictures even headless: an off-screen GL context then.
    if ((!headless || !o.screenshot.empty()) && !OpenDrawing(headless, window, renderer, o.width, o.height)) return 1;
    PointerReplayer replayer;
    if (!o.replay.empty() && !OpenReplay(o.replay, replayer)) return 1;

    DeveloperOverlay overlay;
    overlay.frameRate = o.fps;
    GameRun run(MakeRunConfig(o, replayer));
    services.Serve(run);
    run.world().AddSystem(&overlay);
    RunServices::CallTrace tracing(services.ads(), run.world());
    // The bot stands in front of the window's real input, which takes over when touched.
    std::unique_ptr<Autoplay> bot;
    if (o.autoplay)
        bot = std::make_unique<Autoplay>(run.world(), AutoplayConfig{.takeRevives = services.rewardsWatched()},
                                         headless ? nullptr : &window.input());
    if (bot) run.input().SetSource(bot.get());
    else if (replayer.loaded()) run.input().SetSource(&replayer);
    else if (!headless) run.input().SetSource(&window.input());
    // Headless, nothing draws the UI each frame (a screenshot builds its own list).
    if (headless) run.ui().SetDrawing(false);
    LoadingHook startingLevel([&o](int) { return *o.scene; });
    StartingBonuses bonuses;
    bonuses.bonuses = o.bonuses;
    if (!bonuses.bonuses.empty()) run.world().AddSystem(&bonuses);
    if (!StartGame(o, run, startingLevel)) return 1;
    return PlayFrames(run, headless ? nullptr : &window, renderer, replayer, bot.get());
}

int App::PlayFrames(GameRun& run, Window* window, SceneRenderer& renderer, const PointerReplayer& replayer,
                    Autoplay* bot) {
    const Options& o = options_;
    World& world = run.world();
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    int status = 0;
    int64_t frames = 0;
    bool shotTaken = false;
    // The run ends once the bot has completed --levels levels, after --frames frames; without
    // them, after its screenshot, or with the recording it replays; otherwise when it is stopped
    // (window closed, a signal).
    size_t summarised = 0;
    auto summarise = [&summarised](const LevelRecord& r) {
        std::printf("%s peak_rss_mb %.1f\n", r.Line().c_str(), PeakResidentMegabytes());
        std::fflush(stdout);
        ++summarised;
    };
    if (bot && o.levels) bot->tally().onCompleted = summarise;
    auto finished = [&] {
        if (bot && o.levels && bot->tally().completed() >= *o.levels) return true;
        if (o.frames) return frames >= *o.frames;
        if (!o.screenshot.empty()) return shotTaken;
        return replayer.loaded() && replayer.finished();
    };
    FrameDriver driver;
    driver.window = window;
    driver.renderer = &renderer;
    driver.fixedDt = window && !replayer.loaded() ? 0 : o.dt;
    driver.replay = replayer.loaded() ? &replayer : nullptr;
    driver.ui = [&run] { return &run.ui().drawList(); };
    driver.afterFrame = [&]() -> bool {
        ++frames;
        if (!o.screenshot.empty() && frames == o.atFrame) {
            shotTaken = true;
            if (!TakeScreenshot(run, window, renderer)) status = 1;
        }
        return !g_stop && !finished();
    };
    driver.Run(world);
    if (bot && o.levels && bot->tally().completed() < *o.levels) {
        // The level the run ended on, short of its goal.
        bot->tally().Close();
        const std::vector<LevelRecord>& played = bot->tally().levels();
        for (size_t i = summarised; i < played.size(); ++i) summarise(played[i]);
    }

    if (!window)
        std::printf("boardbrawl: frames %lld game_time %.3f scene %d\n", static_cast<long long>(frames),
                    world.time().time, world.activeScene());
    if (!o.screenshot.empty() && !shotTaken) {
        std::fprintf(stderr,
                     "boardbrawl: screenshot: the run ended at frame %lld, before frame %lld; %s was not written\n",
                     static_cast<long long>(frames), static_cast<long long>(o.atFrame), o.screenshot.c_str());
        status = 1;
    }
    if (std::string e; !run.Finish(e)) {
        std::fprintf(stderr, "boardbrawl: %s\n", e.c_str());
        status = 1;
    }
    return status;
}

bool App::TakeScreenshot(GameRun& run, const Window* window, SceneRenderer& renderer) {
    // The window's size, or headless the screen size the run plays at.
    const int w = window ? window->drawableWidth() : run.input().state().width();
    const int h = window ? window->drawableHeight() : run.input().state().height();
    UiDrawList hud;
    run.ui().BuildDrawList(hud);
    std::string error;
    if (SaveScreenshot(renderer, run.world(), w, h, options_.screenshot, error, &hud)) return true;
    std::fprintf(stderr, "boardbrawl: screenshot: %s\n", error.c_str());
    return false;
}
