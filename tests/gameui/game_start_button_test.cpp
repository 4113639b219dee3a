// The start control is shown while a level waits for the start and hidden during play.

#include <gtest/gtest.h>

#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "platform/core/world.h"
#include "ui/game_start_button.h"

namespace {

TEST(GameStartButtonTest, HidesWhenPlayStartsAndReturnsWithTheNextLevel) {
    World world;
    SceneObject* managers = world.CreateObject("Managers");
    GameManager* game = managers->AddComponent<GameManager>();
    LevelManager* levels = managers->AddComponent<LevelManager>();
    SceneObject* control = world.CreateObject("StartButton");
    world.BeginBatch();
    world.CreateObject("HUD")->AddComponent<GameStartButton>()->button = control;
    world.CommitBatch();
    world.Frame(0.02f);  // first frame: it subscribes

    game->GameStarted();
    EXPECT_FALSE(control->activeSelf());
    game->GameStarted();  // raised twice per level: the same result
    EXPECT_FALSE(control->activeSelf());
    levels->NewLevelFinishedLoading.Raise(4);
    EXPECT_TRUE(control->activeSelf());
}

}  // namespace
