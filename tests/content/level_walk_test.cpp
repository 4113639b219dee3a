// The first walk through level 1, as a player makes it: the game starts from its loading
// scene, a tap on the start control begins play, and a finger held and dragged steers the
// character across the first board; walking off the board's open edge makes it fall.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "control/new_joystick_controller.h"
#include "flow/activator.h"
#include "flow/board.h"
#include "flow/game_manager.h"
#include "app/app.h"
#include "app/game_run.h"
#include "platform/core/log.h"
#include "platform/input/input_system.h"
#include "platform/input/pointer_recording.h"
#include "platform/services/instant_ad_service.h"
#include "platform/services/null_haptics.h"
#include "platform/store/settings_store.h"
#include "support/test_dir.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

class LevelWalkTest : public ::testing::Test {
protected:
    std::unique_ptr<SettingsStore> store = SettingsStore::OpenInMemory();
    InstantAdService ads;
    NullHaptics haptics;
    InputEventQueue queue;
    std::unique_ptr<GameRun> game;
    NewJoystickController* root = nullptr;

    std::string record;                 ///< set before SetUp to record the run
    PointerReplayer* replay = nullptr;  ///< set before SetUp to replay a run

    void SetUp() override { Begin(); }
    void Begin() {
        Log::SetEcho(false);
        RegisterAllTypes();
        GameRunConfig config;
        config.assets = CONTENT_ASSETS_DIR;
        config.record = record;
        game = std::make_unique<GameRun>(config);
        game->UseServices(store.get(), &ads, &haptics);
        std::string error;
        ASSERT_TRUE(game->Start(0, error)) << error;
        if (replay) game->input().SetSource(replay);
        else game->input().SetSource(&queue);
        for (int i = 0; i < 60 && game->world().activeScene() != 3; ++i) game->Frame(kDt);
        ASSERT_EQ(game->world().activeScene(), 3) << "the loading scene leads to level 1";
        Frames(5);
        root = game->world().FindFirst<NewJoystickController>();
        ASSERT_NE(root, nullptr) << "level 1 has the player's movement root";
    }
    void TearDown() override { End(); }
    void End() {
        game.reset();
        Log::SetEcho(true);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) game->Frame(kDt);
    }
    Vec3 Position() const { return root->transform().position(); }
    /// A tap in the middle of the screen: the start control covers it.
    void TapToStart() {
        queue.Push(InputEvent::Down({270, 480}));
        Frames(1);
        queue.Push(InputEvent::Up({270, 480}));
        Frames(1);
    }
    /// Holds the finger at `from` and drags it by `by` pixels over `frames`, then holds there.
    void Drag(Vec2 from, Vec2 by, int frames, int hold) {
        queue.Push(InputEvent::Down(from));
        Frames(1);
        for (int i = 1; i <= frames; ++i) {
            queue.Push(InputEvent::Move(from + by * (static_cast<float>(i) / static_cast<float>(frames))));
            Frames(1);
        }
        Frames(hold);
    }
    void Lift(Vec2 at) {
        queue.Push(InputEvent::Up(at));
        Frames(1);
    }
};

TEST_F(LevelWalkTest, NothingMovesInTheMainMenu) {
    Vec3 start = Position();
    Drag({270, 300}, {0, 150}, 10, 40);
    EXPECT_EQ(GameManager::Instance->state, GameManager::State::MainMenu);
    EXPECT_LT(Vec3::Distance(Position(), start), 0.05f);
}

TEST_F(LevelWalkTest, ADragUpThenRightWalksAlongZThenX) {
    TapToStart();
    ASSERT_EQ(GameManager::Instance->state, GameManager::State::InGame);
    Vec3 start = Position();
    Drag({270, 300}, {0, 150}, 10, 30);
    Vec3 afterUp = Position();
    EXPECT_GT(afterUp.z - start.z, 1.0f) << "screen up walks towards +z";
    EXPECT_LT(std::fabs(afterUp.x - start.x), 0.3f);
    // Still held: turning the finger to the right of the centre walks towards +x.
    for (int i = 1; i <= 10; ++i) {
        queue.Push(InputEvent::Move({270 + 15.0f * static_cast<float>(i), 450 - 15.0f * static_cast<float>(i)}));
        Frames(1);
    }
    Frames(10);  // the turn
    Vec3 turned = Position();
    Frames(30);
    Vec3 afterRight = Position();
    EXPECT_GT(afterRight.x - turned.x, 1.0f) << "screen right walks towards +x";
    EXPECT_LT(std::fabs(afterRight.z - turned.z), 0.3f);
    Lift({420, 300});
    EXPECT_GT(afterRight.y, -0.5f) << "still on the board";
}

TEST_F(LevelWalkTest, WalkingIntoTheFirstBoardsActivatorWakesItsEnemies) {
    TapToStart();
    Activator* activator = game->world().FindFirst<Activator>();
    ASSERT_NE(activator, nullptr);
    ASSERT_NE(activator->GetComponentInParent<Board>(), nullptr);
    // A fired activator has woken its board and goes; until then it waits.
    Ref<Activator> waiting(activator);
    const Vec3 target = activator->transform().position();
    Frames(30);
    ASSERT_TRUE(waiting) << "standing at the start does not wake the board";
    // Steer towards the trigger: screen x is world x and screen y is world z.
    const Vec2 centre{270, 330};
    queue.Push(InputEvent::Down(centre));
    Frames(1);
    for (int f = 0; f < 300 && waiting; ++f) {
        Vec3 to = target - Position();
        queue.Push(InputEvent::Move(centre + Vec2{to.x, to.z}.Normalized() * 150.0f));
        Frames(1);
    }
    EXPECT_FALSE(waiting) << "the board wakes when the player's character walks in";
}

TEST_F(LevelWalkTest, WalkingOffTheOpenEdgeFallsUnderGravity) {
    TapToStart();
    // The board's open edge is towards the camera (screen down, world -z).
    Drag({270, 600}, {0, -200}, 10, 240);
    EXPECT_LT(Position().y, -2.0f) << "off the board, the character falls";
}

TEST_F(LevelWalkTest, AReplayedWalkEndsAtExactlyTheSamePlace) {
    // Record a walk of level 1 from the loading scene, then play the recording back twice.
    End();
    TestDir dir;
    const std::string path = dir.File("walk.jsonl");
    record = path;
    Begin();
    const Vec3 start = Position();
    TapToStart();
    Drag({270, 300}, {80, 120}, 20, 90);
    Lift({350, 420});
    Frames(30);
    const Vec3 live = Position();
    ASSERT_GT(Vec3::Distance(live, start), 1.0f) << "the recorded walk went somewhere";
    End();
    record.clear();
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        PointerReplayer replayer;
        std::string error;
        ASSERT_TRUE(replayer.Open(path, error)) << error;
        replay = &replayer;
        Begin();
        while (!replayer.finished()) game->Frame(replayer.NextFrameDt(kDt));
        EXPECT_EQ(Position(), live) << "bit for bit";
        End();
        replay = nullptr;
    }
}

}  // namespace
