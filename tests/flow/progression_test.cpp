// Level progression: the flow types over a build of six scenes, restarts, the stored level
// index, and the level tints.

#include "flow_fixture.h"

#include "platform/render/material.h"
#include "platform/render/render_settings.h"

namespace {
using Flow = LevelManager::FlowType;

// Checks how a level index becomes a scene and what persists between levels. The table test covers
// the pure mapping; the fixture tests then drive NextLevel and Restart through real scene loads
// and compare the active scene, the stored index and the boards built. The level index and the
// scene's build index are separate numbers: the index can count past the last scene while the same
// scene is loaded again.
struct FlowCase {
    Flow flow;
    int index;
    int scene;  // -1: nothing loads
    bool wrapped;
};
}  // namespace

// Past the last scene, StartOver goes back to 3 whatever the distance (6 and 11 both give 3, so it
// is no modulo), and RandomAtTheEnd gives 2. AllRandom gives 2 even for indices that have a scene
// of their own. An unknown flow type still maps indices within the build and gives -1 beyond it.
TEST(LevelFlow, SceneForEachIndexWithSixScenesInTheBuild) {
    const int last = 5;  // six scenes: build indices 0..5
    const FlowCase cases[] = {
        {Flow::StartOver, 3, 3, false},      {Flow::StartOver, 5, 5, false},       {Flow::StartOver, 6, 3, true},
        {Flow::StartOver, 11, 3, true},      {Flow::RandomAtTheEnd, 3, 3, false},  {Flow::RandomAtTheEnd, 5, 5, false},
        {Flow::RandomAtTheEnd, 6, 2, false}, {Flow::RandomAtTheEnd, 40, 2, false}, {Flow::AllRandom, 3, 2, false},
        {Flow::AllRandom, 6, 2, false},      {static_cast<Flow>(7), 5, 5, false},  {static_cast<Flow>(7), 6, -1, false},
    };
    for (const FlowCase& c : cases) {
        // Starts as the opposite of the expected value, so the call has to write the flag in both
        // cases; leaving it untouched would fail.
        bool wrapped = !c.wrapped;
        EXPECT_EQ(LevelManager::SceneForIndex(c.flow, c.index, last, &wrapped), c.scene)
            << "flow " << static_cast<int>(c.flow) << ", index " << c.index;
        EXPECT_EQ(wrapped, c.wrapped) << "flow " << static_cast<int>(c.flow) << ", index " << c.index;
    }
}

TEST_F(FlowTest, StartOverWrapsPastTheLastSceneAndWritesFourNext) {
    LoadMain();
    Levels().levelFlowType = Flow::StartOver;
    // Five is the last build index, not the count of six scenes.
    EXPECT_EQ(Levels().NumberOfLevels(), 5);
    LoadLevelIndex(5);
    EXPECT_EQ(world.activeScene(), 5);

    // From 5, NextLevel stores 6 and the load then wraps the index in memory to 3. The store keeps
    // 6 until the next advance, which counts on from 3 and writes 4.
    Advance(3, [&] { Levels().NextLevel(); });
    EXPECT_EQ(store->GetInt("CurrentLevel", -1), 6) << "the wrap does not rewrite the stored index";
    EXPECT_EQ(Levels().indexCurrentLevel, 3);
    EXPECT_EQ(world.activeScene(), 3);

    Advance(4, [&] { Levels().NextLevel(); });
    EXPECT_EQ(store->GetInt("CurrentLevel", -1), 4);
    EXPECT_EQ(world.activeScene(), 4);
}

TEST_F(FlowTest, RandomAtTheEndPlaysTheEndlessSceneWhileTheIndexCountsOn) {
    LoadMain();
    Levels().levelFlowType = Flow::RandomAtTheEnd;
    LoadLevelIndex(5);
    for (int index : {6, 7, 8}) {
        Advance(index, [&] { Levels().NextLevel(); });
        EXPECT_EQ(world.activeScene(), 2) << "index " << index;
        EXPECT_EQ(store->GetInt("CurrentLevel", -1), index);
        EXPECT_EQ(ads.LastStartedBuildIndex(), index);
        // The HUD numbers levels from the first one at index 3, so index 6 shows "4", although
        // scene 2 is the one loaded.
        EXPECT_EQ(Hud().currentLevelNumber->text(), std::to_string(index - 2));
    }
}

TEST_F(FlowTest, AllRandomPlaysTheEndlessSceneForEveryLevel) {
    LoadMain();
    Levels().levelFlowType = Flow::AllRandom;
    LoadLevelIndex(3);
    EXPECT_EQ(world.activeScene(), 2);
    for (int index : {4, 5, 6}) {
        Advance(index, [&] { Levels().NextLevel(); });
        EXPECT_EQ(world.activeScene(), 2);
        EXPECT_EQ(store->GetInt("CurrentLevel", -1), index);
    }
}

// Restart must do nothing at all here: no scene load, no advert and no finished game reported. The
// ten frames give a delayed load the chance to show up.
TEST_F(FlowTest, RestartIsIgnoredOnceTheChangeToTheNextLevelHasBegun) {
    LoadMain();
    LoadLevelIndex(3);
    Game().toNextLevel = true;
    const size_t loads = LoadedScenes().size();
    const int adverts = ads.GetCounts().interstitials;
    Levels().Restart();
    Frames(10);
    EXPECT_EQ(LoadedScenes().size(), loads);
    EXPECT_EQ(ads.GetCounts().interstitials, adverts);
    EXPECT_EQ(ads.GetCounts().gamesFinished, 0);
}

TEST_F(FlowTest, RestartAfterARandomDrawRebuildsTheSameBoards) {
    LoadMain();
    // Index 6 (k = 3) is past the schedule of both lists: both boards are drawn at random.
    LoadLevelIndex(6);
    // Copies, taken before the first restart, since the manager's and the level's own lists are
    // replaced or refilled as levels load.
    const std::vector<int> choices = Levels().LastLevelIndexes();
    const std::vector<std::string> names = BoardNames();
    ASSERT_EQ(choices.size(), 2u);
    for (int attempt = 0; attempt < 3; ++attempt) {
        Game().GameOver();
        const int adverts = ads.GetCounts().interstitials;
        Advance(6, [&] { Levels().Restart(); });
        EXPECT_EQ(ads.GetCounts().interstitials, adverts + 1);
        EXPECT_FALSE(ads.LastFinishedWon());
        EXPECT_FALSE(Game().gameIsOver);
        EXPECT_EQ(Levels().LastLevelIndexes(), choices);
        EXPECT_EQ(BoardNames(), names);
        EXPECT_EQ(world.activeScene(), 2);
    }
    // One build for the first load plus three restarts. The defaults are the opposite of what is
    // expected, so a trace line without the field fails too.
    auto builds = TraceOf("level_built");
    ASSERT_EQ(builds.size(), 4u);
    EXPECT_FALSE(builds[0].value("rebuilt", true));
    for (size_t i = 1; i < builds.size(); ++i) EXPECT_TRUE(builds[i].value("rebuilt", false));
    // The restart cleared the darkened screen.
    auto fades = TraceOf("hud_fade");
    ASSERT_FALSE(fades.empty());
    EXPECT_EQ(fades.back().value("alpha", -1.0), 0.0);
}

// The opposite of a restart: the earlier choices are not reused. The first board's name is left
// unchecked after the change because it is drawn at random.
TEST_F(FlowTest, NextLevelAssemblesAfresh) {
    LoadMain();
    LoadLevelIndex(3);
    EXPECT_EQ(BoardNames(), (std::vector<std::string>{"StartA", "BoardA"}));
    Advance(4, [&] { Levels().NextLevel(); });
    // Level 2 uses entry 1 of the board list; the starting board is drawn.
    EXPECT_EQ(BoardNames()[1], "BoardB");
    EXPECT_EQ(Levels().LastLevelIndexes()[1], 1);
}

// Each colour is the index modulo the size of its list: with four wall and two fog colours, index
// 6 gives wall 2 and fog 0. The sizes are asserted first because the table depends on them. The
// camera background must follow the fog, so both are compared with the same entry.
TEST_F(FlowTest, WallAndFogColoursFollowTheLevelIndex) {
    LoadMain();
    LevelManager& lm = Levels();
    ASSERT_EQ(lm.wallsColors.size(), 4u);
    ASSERT_EQ(lm.fogColors.size(), 2u);
    ASSERT_TRUE(lm.wallsMaterial);
    const struct { int index, wall, fog; } cases[] = {{3, 3, 1}, {4, 0, 0}, {5, 1, 1}, {6, 2, 0}, {7, 3, 1}};
    for (auto& c : cases) {
        lm.indexCurrentLevel = c.index;
        lm.SetRandomColors();
        const Rgba wall = lm.wallsMaterial->GetColor(Material::kBaseColor);
        const Rgba& want = lm.wallsColors[static_cast<size_t>(c.wall)];
        EXPECT_TRUE(wall.r == want.r && wall.g == want.g && wall.b == want.b) << "index " << c.index;
        const Rgba& fog = lm.fogColors[static_cast<size_t>(c.fog)];
        EXPECT_EQ(lighting.fogColor.r, fog.r) << "index " << c.index;
        EXPECT_EQ(CustomCam::Instance->GetBackgroundColor().r, fog.r) << "index " << c.index;
    }
}
