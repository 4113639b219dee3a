// Two runs of the game in one process, as a bot beside the game would be: each world has its
// own physics, services, scenes, tweens, lighting, shared materials and managers. One walks
// level 1 while the other is steered elsewhere (a tap, coins, the next level, the game paused);
// the first one's run is the same, trace for trace and pose for pose, as when it runs alone.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "control/new_joystick_controller.h"
#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "app/app.h"
#include "app/game_run.h"
#include "platform/assets/scene_manager.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/render/material_library.h"
#include "platform/render/render_settings.h"
#include "platform/services/instant_ad_service.h"
#include "platform/services/null_haptics.h"
#include "platform/store/settings_store.h"
#include "platform/tween/tweens.h"
#include "support/test_dir.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kLevelOne = 3;

// One game run with services of its own and a scripted finger.
struct GameRunRig {
    std::unique_ptr<SettingsStore> store = SettingsStore::OpenInMemory();
    InstantAdService ads;
    NullHaptics haptics;
    InputEventQueue finger;
    std::string tracePath;
    std::unique_ptr<GameRun> game;

    GameRunRig(uint64_t seed, const std::string& trace) : tracePath(trace) {
        GameRunConfig config;
        config.seed = seed;
        config.assets = CONTENT_ASSETS_DIR;
        config.trace = tracePath;
        game = std::make_unique<GameRun>(config);
        game->UseServices(store.get(), &ads, &haptics);
        game->input().SetSource(&finger);
    }
    World& world() { return game->world(); }
    bool AtLevelOne() { return world().activeScene() == kLevelOne; }
    void Frame() { game->Frame(kDt); }
    /// The walk of frame f: a tap on the start control, then a finger held below the middle
    /// of the screen and circled, so the character walks loops on the first board.
    void Walk(int f) {
        const Vec2 centre{270, 330};
        if (f == 1) finger.Push(InputEvent::Down({270, 480}));
        if (f == 2) finger.Push(InputEvent::Up({270, 480}));
        if (f == 10) finger.Push(InputEvent::Down(centre));
        if (f > 10) {
            float a = static_cast<float>(f - 10) * kDt * 3.0f;
            finger.Push(InputEvent::Move(centre + Vec2{std::cos(a), std::sin(a)} * 120.0f));
        }
    }
    Vec3 Player() {
        NewJoystickController* root = world().FindFirst<NewJoystickController>();
        return root ? root->transform().position() : Vec3{-1000, -1000, -1000};
    }
    std::string Trace() {
        world().trace().Close();
        std::ifstream in(tracePath);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

constexpr int kWalkFrames = 400;

// What a run leaves behind that another world could disturb.
struct Outcome {
    std::string trace;
    Vec3 player;
    int coins, storedLevel, tweens;
    Rgba fog, walls;
};

Outcome Finish(GameRunRig& run) {
    Outcome o;
    o.player = run.Player();
    o.coins = run.store->GetInt("Coins", -1);
    o.storedLevel = run.store->GetInt("CurrentLevel", -1);
    o.fog = run.world().Get<RenderSettings>()->fogColor;
    o.walls = run.world().Get<MaterialLibrary>()->Find("walls")->color();
    o.tweens = run.world().Get<Tweens>()->playing();
    o.trace = run.Trace();
    return o;
}

class TwoWorlds : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        RegisterAllTypes();
    }
    void TearDown() override { Log::SetEcho(true); }
};

TEST_F(TwoWorlds, SideBySideNeitherSeesTheOther) {
    TestDir dir;
    // The walk alone.
    Outcome alone;
    {
        GameRunRig solo(1, dir.File("solo.jsonl"));
        std::string error;
        ASSERT_TRUE(solo.game->Start(0, error)) << error;
        for (int i = 0; i < 120 && !solo.AtLevelOne(); ++i) solo.Frame();
        ASSERT_TRUE(solo.AtLevelOne());
        for (int f = 1; f <= kWalkFrames; ++f) {
            solo.Walk(f);
            solo.Frame();
        }
        alone = Finish(solo);
    }

    // The same walk with another run stepped in turn, frame for frame.
    GameRunRig walker(1, dir.File("walker.jsonl"));
    GameRunRig other(7, dir.File("other.jsonl"));
    std::string error;
    ASSERT_TRUE(walker.game->Start(0, error)) << error;
    ASSERT_TRUE(other.game->Start(0, error)) << error;
    for (int i = 0; i < 120 && !(walker.AtLevelOne() && other.AtLevelOne()); ++i) {
        walker.Frame();
        other.Frame();
    }
    ASSERT_TRUE(walker.AtLevelOne() && other.AtLevelOne());
    GameManager* otherGame = other.world().SingletonOf<GameManager>();
    LevelManager* otherLevels = other.world().SingletonOf<LevelManager>();
    ASSERT_NE(otherGame, nullptr) << "the second run keeps managers of its own";
    ASSERT_NE(otherLevels, nullptr);
    ASSERT_NE(walker.world().SingletonOf<GameManager>(), nullptr);
    EXPECT_NE(walker.world().SingletonOf<GameManager>(), otherGame);

    for (int f = 1; f <= kWalkFrames; ++f) {
        walker.Walk(f);
        walker.Frame();
        // The other run: started, paid, sent on to the next level, then paused.
        if (f == 1) other.finger.Push(InputEvent::Down({270, 480}));
        if (f == 2) other.finger.Push(InputEvent::Up({270, 480}));
        {
            World::Scope scope(other.world());  // as the other run's own code would call
            if (f == 50) otherGame->AddCoins(25);
            if (f == 60) otherLevels->NextLevel();
            if (f == 300) Time::SetTimeScale(0);
        }
        other.Frame();
    }

    // Each world's queries see its own colliders only: both levels lie at the same place.
    const Vec3 at = walker.Player();
    for (GameRunRig* run : {&walker, &other}) {
        World::Scope scope(run->world());
        std::vector<Collider*> found = Physics::OverlapSphere(at, 30);
        EXPECT_FALSE(found.empty());
        for (Collider* c : found) EXPECT_EQ(&c->world(), &run->world()) << c->name();
    }
    EXPECT_EQ(walker.world().time().timeScale, 1) << "pausing the other game leaves this one running";
    EXPECT_EQ(other.world().time().timeScale, 0);
    EXPECT_EQ(other.world().activeScene(), kLevelOne + 1);
    EXPECT_EQ(other.store->GetInt("Coins", -1), 25);
    EXPECT_EQ(other.store->GetInt("CurrentLevel", -1), kLevelOne + 1);
    EXPECT_NE(other.world().Get<RenderSettings>()->fogColor, alone.fog) << "level 2 tints its own fog";
    EXPECT_NE(other.world().Get<MaterialLibrary>()->Find("walls")->color(), alone.walls);

    Outcome beside = Finish(walker);
    EXPECT_EQ(beside.coins, alone.coins) << "coins of the other run went to its own store";
    EXPECT_EQ(beside.storedLevel, alone.storedLevel);
    EXPECT_EQ(beside.fog, alone.fog);
    EXPECT_EQ(beside.walls, alone.walls) << "the other level recoloured its own walls";
    EXPECT_EQ(beside.tweens, alone.tweens) << "the other run's tweens play in its own world";
    EXPECT_EQ(beside.player, alone.player) << "the walk ends where it did alone, to the bit";
    EXPECT_FALSE(alone.trace.empty());
    EXPECT_EQ(beside.trace, alone.trace) << "the same run, event for event";
    std::string otherTrace = other.Trace();
    EXPECT_NE(otherTrace.find("\"next_level\""), std::string::npos) << "the other run's events are in its own trace";
}

}  // namespace
