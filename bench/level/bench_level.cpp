// bench_level: the cost of one whole frame of level 1 (build index 3) without drawing: input,
// physics steps, fixed and frame updates, routines, tweens, the virtual cameras and the end of
// the frame, while the character walks a recorded path.
//
// The game starts as a player's would: the loading scene loads the main scene and level 1, a
// tap on the start control begins play. The path is recorded first (a finger held down and
// circled, so the character walks loops on the first board), then replayed through the input
// replayer exactly as `--replay` does, and the replayed frames are timed.
//
// Prints: level 3 walk mean_ms <mean> p99_ms <99th percentile>
// and a second line with what was measured; then the fighting cases (fight.h):
//   level 3 fight mean_ms <mean> p99_ms <99th percentile> allocs_per_frame <heap allocations>
//   level crowd 30 mean_ms <mean> p99_ms <99th percentile>
// each followed by what was measured.
//
// Usage: bench_level [frames] [--fight|--crowd]   (default 3000 measured frames after 120 warm-up
// frames; --fight or --crowd runs only that case)

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "control/new_joystick_controller.h"
#include "app/app.h"
#include "app/game_run.h"
#include "platform/core/log.h"
#include "platform/input/input_system.h"
#include "platform/input/pointer_recording.h"
#include "platform/services/instant_ad_service.h"
#include "platform/services/null_haptics.h"
#include "platform/store/settings_store.h"

#include "alloc_counter.h"
#include "level/fight.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kWarmup = 120;

// The pointer of frame f: a tap on the start control, then a finger held below the middle of
// the screen and circled around where it first touched, about once every two seconds, so the character
// walks tight loops on the first board.
void Script(InputEventQueue& q, int f) {
    const Vec2 centre{270, 330};
    if (f == 1) q.Push(InputEvent::Down({270, 480}));
    if (f == 2) q.Push(InputEvent::Up({270, 480}));
    if (f == 10) q.Push(InputEvent::Down(centre));
    if (f > 10) {
        float a = static_cast<float>(f - 10) * kDt * 3.0f;
        q.Push(InputEvent::Move(centre + Vec2{std::cos(a), std::sin(a)} * 120.0f));
    }
}

struct Run {
    std::unique_ptr<SettingsStore> store = SettingsStore::OpenInMemory();
    InstantAdService ads;
    NullHaptics haptics;
    std::unique_ptr<GameRun> game;

    explicit Run(const GameRunConfig& config) {
        game = std::make_unique<GameRun>(config);
        game->UseServices(store.get(), &ads, &haptics);
    }
    bool StartLevelOne(std::string& error) {
        if (!game->Start(0, error)) return false;
        for (int i = 0; i < 120 && game->world().activeScene() != 3; ++i) game->Frame(kDt);
        if (game->world().activeScene() != 3) {
            error = "level 1 did not load";
            return false;
        }
        return true;
    }
};

/// The fighting cases (both, or the one `only` names).
int Fighting(int frames, const std::string& only) {
    std::string error;
    bench::FrameFigures f;
    if (only != "--crowd") {
        if (!bench::TimeFight(frames, bench::Allocations, f, error)) {
            std::fprintf(stderr, "bench_level: %s\n", error.c_str());
            return 1;
        }
        std::printf("level 3 fight mean_ms %.4f p99_ms %.4f allocs_per_frame %.2f\n%s\n", f.meanMs, f.p99Ms,
                    f.allocsPerFrame, f.note.c_str());
    }
    if (only != "--fight") {
        if (!bench::TimeCrowd(frames, bench::Allocations, f, error)) {
            std::fprintf(stderr, "bench_level: %s\n", error.c_str());
            return 1;
        }
        std::printf("level crowd 30 mean_ms %.4f p99_ms %.4f\n%s\n", f.meanMs, f.p99Ms, f.note.c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 3000;
    Log::SetEcho(false);
    RegisterAllTypes();
    const std::string path = (std::filesystem::temp_directory_path() / "bench_level_walk.jsonl").string();

    const std::string only = argc > 2 ? argv[2] : "";
    if (only == "--fight" || only == "--crowd") return Fighting(frames, only);
    // Record the walk once.
    {
        GameRunConfig config;
        config.record = path;
        Run run(config);
        std::string error;
        if (!run.StartLevelOne(error)) {
            std::fprintf(stderr, "bench_level: %s\n", error.c_str());
            return 1;
        }
        InputEventQueue queue;
        run.game->input().SetSource(&queue);
        for (int f = 1; f <= kWarmup + frames; ++f) {
            Script(queue, f);
            run.game->Frame(kDt);
        }
    }

    // Replay it and time every frame.
    PointerReplayer replay;
    std::string error;
    if (!replay.Open(path, error)) {
        std::fprintf(stderr, "bench_level: %s\n", error.c_str());
        return 1;
    }
    Run run(GameRunConfig{});
    if (!run.StartLevelOne(error)) {
        std::fprintf(stderr, "bench_level: %s\n", error.c_str());
        return 1;
    }
    run.game->input().SetSource(&replay);
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(frames));
    long allocs = 0;
    for (int f = 1; f <= kWarmup + frames; ++f) {
        long before = bench::Allocations();
        auto t0 = std::chrono::steady_clock::now();
        run.game->Frame(replay.NextFrameDt(kDt));
        auto t1 = std::chrono::steady_clock::now();
        if (f > kWarmup) {
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            allocs += bench::Allocations() - before;
        }
    }
    NewJoystickController* root = run.game->world().FindFirst<NewJoystickController>();
    Vec3 end = root ? root->transform().position() : Vec3{};
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    double mean = 0;
    for (double v : ms) mean += v;
    mean /= static_cast<double>(ms.size());
    double p99 = sorted[std::min(sorted.size() - 1, static_cast<size_t>(0.99 * static_cast<double>(sorted.size())))];
    std::printf("level 3 walk mean_ms %.4f p99_ms %.4f\n", mean, p99);
    std::printf(
        "# level 1 from the loading scene: %zu objects, %d frames of %.4f s replayed; character ends at "
        "(%.2f, %.2f, %.2f); %.2f heap allocations per frame\n",
        run.game->world().objectCount(), frames, kDt, end.x, end.y, end.z, static_cast<double>(allocs) / frames);
    std::filesystem::remove(path);
    return Fighting(frames, "");
}
