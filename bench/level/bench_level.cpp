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
//   (30 enemies chasing a player who cannot be caught; the note says how many walked at the
//   first and the last timed frame)
// and the play cases (play.h), levels 1, 5 and 10 played by the autoplay bot:
//   level N play mean_ms <mean> p99_ms <99th percentile> allocs_per_frame <heap allocations>
// each followed by what was measured.
//
// After the walk, on the same run, the frame of a big break: three coin boxes and an explosive
// crate put beside the character break in one frame (their pieces activated, coins spilled, the
// blast), timed over several rounds, each followed by the seconds in which the pieces and coins
// go; resident memory is read after the first round and after the last:
//   level break mean_ms <mean> p99_ms <worst but one>
// and a line with pieces and memory.
//
// Then the psychic field holding every grabbable of a crowded board: level 1 with the psychic
// bonus, 20 props and 6 enemies set around the player, the finger held down so that the open
// field lifts them all, and the frames timed while it holds them and the character circles:
//   level psychic mean_ms <mean> p99_ms <99th percentile>
//
// The last case drops 30 ragdolls of the game's body plan (assets/templates/body_plan.json,
// every bone simulated) onto the first board of level 1, lets them come to rest and times
// whole frames of the level with them lying there:
//   level settled 30 mean_ms <mean> p99_ms <99th percentile>
//
// Usage: bench_level [frames] [--fight|--crowd|--play|--psychic|--settled]   (default 3000 measured
// frames after 120 warm-up frames; --fight, --crowd, --play, --psychic or --settled runs only that
// case)

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "characters/enemy.h"
#include "characters/enemy_controller.h"
#include "characters/psychic_power.h"
#include "control/new_joystick_controller.h"
#include "platform/assets/instantiate.h"
#include "platform/assets/resources.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "app/app.h"
#include "flow/board.h"
#include "flow/level.h"
#include "flow/level_manager.h"
#include "app/game_run.h"
#include "platform/core/log.h"
#include "platform/input/input_system.h"
#include "platform/input/pointer_recording.h"
#include "platform/services/instant_ad_service.h"
#include "platform/services/null_haptics.h"
#include "platform/store/settings_store.h"

#include "support/alloc_counter.h"
#include "big_break.h"
#include "level/fight.h"
#include "level/play.h"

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

// Resident memory of the process, kilobytes.
long ResidentKb() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long pages = 0, resident = 0;
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
    return resident * 4;
}

struct Run {
    std::unique_ptr<SettingsStore> store = SettingsStore::OpenInMemory();
    InstantAdService ads;
    NullHaptics haptics;
    StartingBonuses bonuses;
    std::unique_ptr<GameRun> game;

    explicit Run(const GameRunConfig& config, std::vector<LevelBonus> granted = {}) {
        game = std::make_unique<GameRun>(config);
        game->UseServices(store.get(), &ads, &haptics);
        bonuses.bonuses = std::move(granted);
        if (!bonuses.bonuses.empty()) game->world().AddSystem(&bonuses);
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
        if (!bench::TimeFight(frames, AllocCounter::Total, f, error)) {
            std::fprintf(stderr, "bench_level: %s\n", error.c_str());
            return 1;
        }
        std::printf("level 3 fight mean_ms %.4f p99_ms %.4f allocs_per_frame %.2f\n%s\n", f.meanMs, f.p99Ms,
                    f.allocsPerFrame, f.note.c_str());
    }
    if (only != "--fight") {
        if (!bench::TimeCrowd(frames, AllocCounter::Total, f, error)) {
            std::fprintf(stderr, "bench_level: %s\n", error.c_str());
            return 1;
        }
        std::printf("level crowd 30 mean_ms %.4f p99_ms %.4f\n%s\n", f.meanMs, f.p99Ms, f.note.c_str());
    }
    return 0;
}

/// The frame of a big break on `game`, beside `root`: prints the break line and its note.
int BigBreak(GameRun& game, NewJoystickController* root) {
    World& world = game.world();
    World::Scope scope(world);
    constexpr int kRounds = 12;
    std::vector<double> breakMs;
    int pieces = 0;
    long rssBefore = 0;
    for (int round = 0; round < kRounds; ++round) {
        const Vec3 at = root ? root->transform().position() + Vec3{2.5f, -0.5f, 2.0f} : Vec3{2, 0.5f, 2};
        bench::BigBreak big;
        std::string error;
        if (!big.Spawn(at, error)) {
            std::fprintf(stderr, "bench_level: %s\n", error.c_str());
            return 1;
        }
        for (int f = 0; f < 30; ++f) game.Frame(kDt);
        if (round == 1) rssBefore = ResidentKb();  // after the first round has warmed every cache
        auto t0 = std::chrono::steady_clock::now();
        pieces = big.Break();
        game.Frame(kDt);
        auto t1 = std::chrono::steady_clock::now();
        breakMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        for (int f = 0; f < 420; ++f) game.Frame(kDt);  // the pieces (4 to 6 s) and coins go
    }
    const long rssAfter = ResidentKb();
    std::vector<double> sortedBreak = breakMs;
    std::sort(sortedBreak.begin(), sortedBreak.end());
    double breakMean = 0;
    for (double v : breakMs) breakMean += v;
    breakMean /= static_cast<double>(breakMs.size());
    std::printf("level break mean_ms %.4f p99_ms %.4f\n", breakMean, sortedBreak[sortedBreak.size() - 2]);
    std::printf(
        "# %d rounds of 3 coin boxes and an explosive crate breaking in one frame: %d pieces; worst %.4f ms; "
        "resident %ld kB after the first round, %ld kB after the last; %zu objects left\n",
        kRounds, pieces, sortedBreak.back(), rssBefore, rssAfter, world.objectCount());
    return 0;
}

/// The play cases: levels 1, 5 and 10 played by the bot.
int Playing() {
    for (int number : {1, 5, 10}) {
        bench::FrameFigures f;
        std::string error;
        if (!bench::TimePlay(number, AllocCounter::Total, f, error)) {
            std::fprintf(stderr, "bench_level: %s\n", error.c_str());
            return 1;
        }
        std::printf("level %d play mean_ms %.4f p99_ms %.4f allocs_per_frame %.2f\n%s\n", number, f.meanMs, f.p99Ms,
                    f.allocsPerFrame, f.note.c_str());
    }
    return 0;
}

// Level 1 with the psychic field holding 20 props and 6 enemies around the player.
int Psychic(int frames) {
    Run run(GameRunConfig{}, {LevelBonus::Psychic});
    std::string error;
    if (!run.StartLevelOne(error)) {
        std::fprintf(stderr, "bench_level: %s\n", error.c_str());
        return 1;
    }
    World& world = run.game->world();
    // The level registers and builds its boards, and a frame later takes its bonus.
    auto built = [&] {
        World::Scope scope(world);
        Level* level = LevelManager::Instance ? LevelManager::Instance->currentLevel.get() : nullptr;
        return level && !level->boards.empty() && level->boards[0] && level->HasBonus(LevelBonus::Psychic);
    };
    for (int i = 0; i < 300 && !built(); ++i) run.game->Frame(kDt);
    run.game->Frame(kDt);
    InputEventQueue queue;
    run.game->input().SetSource(&queue);
    queue.Push(InputEvent::Down({270, 480}));
    run.game->Frame(kDt);
    queue.Push(InputEvent::Up({270, 480}));
    run.game->Frame(kDt);
    {
        World::Scope scope(world);
        NewJoystickController* root = world.FindFirst<NewJoystickController>();
        Level* level = LevelManager::Instance ? LevelManager::Instance->currentLevel.get() : nullptr;
        if (!root || !level || level->boards.empty() || !level->boards[0]) {
            std::fprintf(stderr, "bench_level: level 1 has no player or no board\n");
            return 1;
        }
        const Vec3 at = root->transform().position();
        const char* kinds[] = {"crate", "box", "barrel", "chair"};
        for (int i = 0; i < 20; ++i) {
            const float a = static_cast<float>(i) * 0.314159f * 2, r = 1.2f + 0.5f * static_cast<float>(i % 3);
            TemplateRef t = Resources::LoadTemplate(std::string("templates/props/") + kinds[i % 4]);
            Instantiate(t, {at.x + r * std::cos(a), 0.5f, at.z + r * std::sin(a)}, Quat::Identity());
        }
        std::vector<Enemy*> enemies;
        world.FindAll(enemies);
        TemplateRef enemy = Resources::LoadTemplate("templates/enemy");
        SceneObject* board = &level->boards[0]->object();
        for (int i = static_cast<int>(enemies.size()); i < 6; ++i)
            Instantiate(enemy, at + Vec3{2, 0.05f, 0}, Quat::Identity(), board);
        world.FindAll(enemies);
        for (int i = 0; i < 6 && i < static_cast<int>(enemies.size()); ++i) {
            const float a = static_cast<float>(i) * 1.047f + 0.5f;
            enemies[static_cast<size_t>(i)]->walker()->transform().SetPosition(
                {at.x + 2.0f * std::cos(a), at.y + 0.05f, at.z + 2.0f * std::sin(a)});
        }
    }
    const Vec2 centre{270, 330};
    queue.Push(InputEvent::Down(centre));
    for (int f = 1; f <= kWarmup; ++f) run.game->Frame(kDt);
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(frames));
    for (int f = 1; f <= frames; ++f) {
        // A slow circle: the field and all it holds travel and turn with the character.
        const float a = static_cast<float>(f) * kDt * 1.5f;
        queue.Push(InputEvent::Move(centre + Vec2{std::cos(a), std::sin(a)} * 60.0f));
        auto t0 = std::chrono::steady_clock::now();
        run.game->Frame(kDt);
        auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::vector<PsychicPower*> fields;
    world.FindAll(fields);
    const size_t held = fields.empty() ? 0 : fields[0]->held().size();
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    double mean = 0;
    for (double v : ms) mean += v;
    mean /= static_cast<double>(ms.size());
    const double p99 =
        sorted[std::min(sorted.size() - 1, static_cast<size_t>(0.99 * static_cast<double>(sorted.size())))];
    std::printf("level psychic mean_ms %.4f p99_ms %.4f\n", mean, p99);
    std::printf(
        "# level 1, the psychic field holding %zu grabbables (20 props and 6 enemies set around the player) "
        "for %d frames; %zu objects\n",
        held, frames, world.objectCount());
    return 0;
}

struct Figures {
    double mean = 0, p99 = 0;
};

Figures Summarise(const std::vector<double>& ms) {
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    Figures f;
    for (double v : ms) f.mean += v;
    f.mean /= static_cast<double>(ms.size());
    f.p99 = sorted[std::min(sorted.size() - 1, static_cast<size_t>(0.99 * static_cast<double>(sorted.size())))];
    return f;
}

/// World box of the floor of the board nearest `near`: its child "Floor"'s box colliders.
bool FirstBoardFloor(World& world, Vec3 near, Vec3& lo, Vec3& hi) {
    std::vector<Board*> boards;
    world.FindAll(boards);
    Board* nearest = nullptr;
    for (Board* b : boards)
        if (!nearest ||
            Vec3::Distance(b->transform().position(), near) < Vec3::Distance(nearest->transform().position(), near))
            nearest = b;
    Transform* floor = nearest ? nearest->transform().Find("Floor") : nullptr;
    if (!floor) return false;
    std::vector<BoxCollider*> slabs;
    floor->object().GetComponentsInChildren(slabs);
    if (slabs.empty()) return false;
    lo = Vec3{1e9f, 1e9f, 1e9f};
    hi = -lo;
    for (BoxCollider* c : slabs) {
        Bounds b = c->bounds();
        Vec3 l = b.min(), h = b.max();
        lo = {std::min(lo.x, l.x), std::min(lo.y, l.y), std::min(lo.z, l.z)};
        hi = {std::max(hi.x, h.x), std::max(hi.y, h.y), std::max(hi.z, h.z)};
    }
    return true;
}

/// Thirty ragdolls dropped onto the first board, at rest, and the frames of the level timed.
int Settled(int frames) {
    constexpr int kRagdolls = 30, kColumns = 6, kRows = 5;
    Run run(GameRunConfig{});
    std::string error;
    if (!run.StartLevelOne(error)) {
        std::fprintf(stderr, "bench_level: %s\n", error.c_str());
        return 1;
    }
    World& world = run.game->world();
    for (int i = 0; i < 30; ++i) run.game->Frame(kDt);  // the level assembles its boards
    NewJoystickController* player = world.FindFirst<NewJoystickController>();
    Vec3 start = player ? player->transform().position() : Vec3{};
    Vec3 lo, hi;
    if (!FirstBoardFloor(world, start, lo, hi)) {
        std::fprintf(stderr, "bench_level: level 1 has no first board floor\n");
        return 1;
    }
    auto plan = run.game->assets().LoadTemplate("templates/body_plan", error);
    if (!plan) {
        std::fprintf(stderr, "bench_level: %s\n", error.c_str());
        return 1;
    }
    // The level's enemies go first: on the first board they would chase the player through the
    // bodies, and a body left leaning on a standing one never comes to rest. Then a grid over
    // the floor, a metre in from its edges, leaving the player's spot free; each body dropped
    // from a metre up, tipped over so that it lands lying.
    std::vector<Enemy*> enemies;
    world.FindAll(enemies);
    for (Enemy* e : enemies) e->InstantDestroy();
    run.game->Frame(kDt);
    auto clear = [&](Vec3 at) { return Vec3::Distance({at.x, start.y, at.z}, start) >= 1.5f; };
    std::vector<Rigidbody*> bones;
    for (int i = 0, placed = 0; placed < kRagdolls && i < 2 * kRagdolls; ++i) {
        float u = (static_cast<float>(i % kColumns) + 0.5f) / kColumns;
        float v = (static_cast<float>((i / kColumns) % kRows) + 0.5f) / kRows;
        Vec3 at{lo.x + 1 + u * (hi.x - lo.x - 2), hi.y + 1, lo.z + 1 + v * (hi.z - lo.z - 2)};
        if (!clear(at)) continue;
        SpawnPose pose{at, Quat::Euler(80 + 5.0f * static_cast<float>(i % 3), 37.0f * static_cast<float>(i),
                                       10.0f * static_cast<float>(i % 4))};
        SceneObject* body = InstantiateInto(world, *plan, nullptr, &pose);
        if (!body) {
            std::fprintf(stderr, "bench_level: the body plan did not spawn\n");
            return 1;
        }
        std::vector<Rigidbody*> own;
        body->GetComponentsInChildren(own);
        bones.insert(bones.end(), own.begin(), own.end());
        ++placed;
    }
    auto asleep = [&] {
        int n = 0;
        for (Rigidbody* b : bones) n += b->IsSleeping() ? 1 : 0;
        return n;
    };
    // Left to settle: up to two minutes of game time.
    int settleFrames = 0;
    while (asleep() < static_cast<int>(bones.size()) && settleFrames < 7200) {
        run.game->Frame(kDt);
        ++settleFrames;
    }
    int asleepBefore = asleep();
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(frames));
    for (int f = 0; f < frames; ++f) {
        auto t0 = std::chrono::steady_clock::now();
        run.game->Frame(kDt);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    Figures fig = Summarise(ms);
    std::printf("level settled %d mean_ms %.4f p99_ms %.4f\n", kRagdolls, fig.mean, fig.p99);
    std::printf(
        "# %zu bones on the first board (%.1f x %.1f m): %d asleep after %d frames of settling, %d asleep after the "
        "%d timed frames\n",
        bones.size(), hi.x - lo.x, hi.z - lo.z, asleepBefore, settleFrames, asleep(), frames);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Either argument may come alone: a number of frames, a case (--fight ...), or both.
    int frames = 3000;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--", 0) == 0) {
            only = arg;
        } else if (const int n = std::atoi(arg.c_str()); n > 0) {
            frames = std::max(10, n);
        } else {
            std::fprintf(stderr, "usage: bench_level [frames] [--fight|--crowd|--play|--psychic|--settled]\n");
            return 2;
        }
    }
    if (!only.empty() && only != "--fight" && only != "--crowd" && only != "--play" && only != "--psychic" &&
        only != "--settled") {
        std::fprintf(stderr, "bench_level: unknown case %s\n", only.c_str());
        return 2;
    }
    Log::SetEcho(false);
    RegisterAllTypes();
    const std::string path = (std::filesystem::temp_directory_path() / "bench_level_walk.jsonl").string();

    if (only == "--fight" || only == "--crowd") return Fighting(frames, only);
    if (only == "--play") return Playing();
    if (only == "--psychic") return Psychic(frames);
    if (only == "--settled") return Settled(frames);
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
        long before = AllocCounter::Total();
        auto t0 = std::chrono::steady_clock::now();
        run.game->Frame(replay.NextFrameDt(kDt));
        auto t1 = std::chrono::steady_clock::now();
        if (f > kWarmup) {
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            allocs += AllocCounter::Total() - before;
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
    if (int status = BigBreak(*run.game, root)) return status;
    if (int status = Fighting(frames, "")) return status;
    if (int status = Playing()) return status;
    if (int status = Psychic(frames)) return status;
    return Settled(frames);
}
