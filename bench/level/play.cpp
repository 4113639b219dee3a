/*
 * Plays one level of the game with a bot as its input source and an in-memory settings store, and
 * measures each call to Frame. Frames run in three phases: up to 120 to reach the level's scene,
 * up to 600 to leave the main menu, both untimed, then timed ones until the level is complete or
 * kPlayLimit is reached. A failed start or load returns false; a level that is not won still
 * returns its figures, and the note says so.
 */
#include "level/play.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "app/game_run.h"
#include "bot/autoplay.h"
#include "flow/game_manager.h"
#include "flow/store_keys.h"
#include "platform/services/instant_ad_service.h"
#include "platform/services/null_haptics.h"
#include "platform/store/settings_store.h"

namespace bench {

namespace {

constexpr float kDt = 1.0f / 60.0f;
// Five minutes of game time: a level the bot has not won by then is a level it cannot win.
constexpr int kPlayLimit = 18000;

}  // namespace

bool TimePlay(int number, AllocationCount allocations, FrameFigures& out, std::string& error) {
    const int scene = number + 2;
    std::unique_ptr<SettingsStore> store = SettingsStore::OpenInMemory();
    store->SetInt(StoreKey::kCurrentLevel, scene);
    // As the program's headless adverts: a rewarded advert is always ready, so a fall can be undone.
    InstantAdService ads;
    ads.SetRewardedAvailable(true);
    NullHaptics haptics;
    GameRun game(GameRunConfig{});
    game.UseServices(store.get(), &ads, &haptics);
    Autoplay bot(game.world(), AutoplayConfig{});
    game.input().SetSource(&bot);
    if (!game.Start(0, error)) return false;
    World& world = game.world();
    for (int i = 0; i < 120 && world.activeScene() != scene; ++i) game.Frame(kDt);
    if (world.activeScene() != scene) {
        error = fmt::format("level {} did not load", number);
        return false;
    }
    // With no GameManager present this answers MainMenu, so the menu wait goes on and the timed
    // loop counts the level as unfinished.
    auto state = [&] {
        World::Scope scope(world);
        GameManager* g = GameManager::Instance.get();
        return g ? g->state : GameManager::State::MainMenu;
    };
    // The level waits in its menu until the bot taps the start control.
    for (int i = 0; i < 600 && state() == GameManager::State::MainMenu; ++i) game.Frame(kDt);
    std::vector<double> ms;
    // The push_back below falls between the two allocation readings, so without this reserve the
    // vector's own growth would be counted as the game's.
    ms.reserve(kPlayLimit);
    long allocs = 0;
    while (static_cast<int>(ms.size()) < kPlayLimit && state() != GameManager::State::LevelComplete) {
        const long before = allocations();
        const auto t0 = std::chrono::steady_clock::now();
        game.Frame(kDt);
        const auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        allocs += allocations() - before;
    }
    const size_t n = ms.size();
    out.meanMs = 0;
    for (double v : ms) out.meanMs += v;
    out.meanMs /= static_cast<double>(std::max<size_t>(n, 1));
    std::sort(ms.begin(), ms.end());
    // The index is cut to a whole number: 250 frames give 247.5, so ms[247], the third slowest.
    out.p99Ms = n ? ms[std::min(n - 1, static_cast<size_t>(0.99 * static_cast<double>(n)))] : 0;
    out.allocsPerFrame = n ? static_cast<double>(allocs) / static_cast<double>(n) : 0;
    out.note = fmt::format("# level {} played by the bot: {} frames of {:.4f} s, {}; {} objects at the end", number, n,
                           kDt, state() == GameManager::State::LevelComplete ? "won" : "not won in five minutes",
                           world.objectCount());
    return true;
}

}  // namespace bench
