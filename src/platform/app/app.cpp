#include "platform/app/app.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "anim/anim_components.h"
#include "platform/assets/asset_check.h"
#include "platform/assets/asset_database.h"
#include "platform/assets/scene_manager.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/services/ad_service.h"
#include "platform/services/ad_service_factory.h"
#include "platform/services/null_haptics.h"
#include "platform/services/services.h"
#include "platform/store/data_dir.h"
#include "platform/store/settings_store.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

bool HasDisplay() {
    const char* d = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (d && *d) || (w && *w);
}

}  // namespace

void RegisterAllTypes() {
    RegisterAnimComponents();
}

int App::CheckAssetsAndExit() {
    std::string root = options_.assets.empty() ? AssetDatabase::DefaultRoot() : options_.assets;
    std::vector<std::string> errors;
    bool ok = CheckAssets(root, errors);
    for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    if (!ok) {
        std::fprintf(stderr, "check-assets: %zu problem(s) in %s\n", errors.size(), root.c_str());
        return 1;
    }
    std::printf("check-assets: %s is fine\n", root.c_str());
    return 0;
}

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

    bool headless = o.headless || !HasDisplay();

    // Services first: the world's objects reach them from their first Awake.
    std::filesystem::path dataDir = o.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(o.dataDir);
    std::unique_ptr<SettingsStore> store = SettingsStore::Open(dataDir);
    std::string adsKind = o.ads.empty() ? (headless ? "instant" : "simulated") : o.ads;
    std::unique_ptr<AdService> ads = MakeAdService(adsKind, dataDir);
    if (!ads) {
        Log::Warningf("the \"{}\" advert service is not available here; using \"instant\"", adsKind);
        ads = MakeAdService("instant", dataDir);
    }
    NullHaptics haptics;
    Services::store = store.get();
    Services::ads = ads.get();
    Services::haptics = &haptics;

    AssetDatabase assets(o.assets.empty() ? AssetDatabase::DefaultRoot() : o.assets);
    int exitCode = 0;
    {
        WorldConfig config;
        config.seed = o.seed;
        // A fixed headless step longer than the usual clamp is taken as it is.
        config.maximumDeltaTime = std::max(config.maximumDeltaTime, o.dt);
        World world(config);
        if (!o.trace.empty()) world.trace().Open(o.trace);
        ads->SetObserver([&world](std::string_view call, const nlohmann::json& args) {
            world.TraceEvent("service", {{"call", call}, {"args", args}});
        });

        SceneManager scenes(world, assets);
        world.AddSystem(&scenes);

        int start = o.scene.value_or(0);
        std::vector<std::string> errors;
        if (scenes.sceneCountInBuildSettings() == 0 || !scenes.LoadScene(start, &errors)) {
            std::fprintf(stderr, "boardbrawl: cannot load scene %d\n", start);
            exitCode = 1;
        } else {
            std::signal(SIGINT, OnSignal);
            std::signal(SIGTERM, OnSignal);
            int64_t frames = 0;
            while (!g_stop && (!o.frames || frames < *o.frames)) {
                world.Frame(o.dt);
                ++frames;
            }
            if (headless)
                std::printf("boardbrawl: frames %lld game_time %.3f scene %d\n", static_cast<long long>(frames),
                            world.time().time, world.activeScene());
        }
        ads->SetObserver(nullptr);
        // Objects go while the systems that hold them still exist.
        while (!world.roots().empty()) world.DestroyImmediate(world.roots().back());
        world.RemoveSystem(&scenes);
    }
    Services::store = nullptr;
    Services::ads = nullptr;
    Services::haptics = nullptr;
    return exitCode;
}
