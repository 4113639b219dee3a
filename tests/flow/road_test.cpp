// The road of a level through the real scene loads: application start through the loading
// scene, and a whole level played headless from start to the next level.

#include "flow_fixture.h"

#include "platform/ui/text.h"

namespace {
std::string LevelNumberShown() {
    UIManager* ui = UIManager::Instance.get();
    return ui && ui->currentLevelNumber ? ui->currentLevelNumber->text() : "";
}
}  // namespace

TEST_F(FlowTest, FirstStartWithNothingStoredLoadsSceneThreeAsLevelOne) {
    ASSERT_FALSE(store->HasKey("CurrentLevel"));
    StartGame();
    EXPECT_EQ(LoadedScenes(), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(world.activeScene(), 3);
    EXPECT_EQ(Levels().indexCurrentLevel, 3);
    EXPECT_EQ(CurrentLevel().object().name(), "Level1");
    EXPECT_EQ(LevelNumberShown(), "1");
    EXPECT_EQ(Game().state, GameManager::State::MainMenu);
    // The start report carries the build index, not the level number.
    EXPECT_EQ(ads.GetCounts().gamesStarted, 1);
    EXPECT_EQ(ads.LastStartedBuildIndex(), 3);
    // Only NextLevel writes the stored index.
    EXPECT_FALSE(store->HasKey("CurrentLevel"));
    // The managers survived the level load; the loading object is gone.
    EXPECT_EQ(world.FindObject("Loading"), nullptr);
    EXPECT_NE(world.FindObject("Managers"), nullptr);
}

TEST_F(FlowTest, StartResumesAtTheStoredLevel) {
    store->SetInt("CurrentLevel", 5);
    StartGame();
    EXPECT_EQ(world.activeScene(), 5);
    EXPECT_EQ(Levels().indexCurrentLevel, 5);
    EXPECT_EQ(LevelNumberShown(), "3");
}

TEST_F(FlowTest, LoadingBarFillsHalfPerLoadAndNeverGoesBack) {
    StartGame();
    // The frame on which the main scene became active splits the two halves.
    uint64_t mainLoadedFrame = 0;
    for (auto& j : TraceOf("scene_load"))
        if (j.value("index", -1) == 1) mainLoadedFrame = j.value("frame", uint64_t{0});
    ASSERT_GT(mainLoadedFrame, 0u);
    auto fills = TraceOf("loading_bar");
    ASSERT_GT(fills.size(), 4u);
    float previous = 0;
    bool sawFirstHalf = false, sawSecondHalf = false;
    for (auto& j : fills) {
        const float fill = j.value("fill", -1.0f);
        EXPECT_GE(fill, previous) << "the bar went back at frame " << j.value("frame", 0);
        previous = fill;
        if (j.value("frame", uint64_t{0}) <= mainLoadedFrame) {
            EXPECT_LE(fill, 0.5f);
            if (fill > 0 && fill < 0.5f) sawFirstHalf = true;
        } else {
            EXPECT_GE(fill, 0.5f);
            if (fill > 0.5f && fill < 1) sawSecondHalf = true;
        }
    }
    EXPECT_EQ(fills.front().value("fill", -1.0f), 0);
    EXPECT_EQ(fills.back().value("fill", -1.0f), 1);
    EXPECT_TRUE(sawFirstHalf) << "the main scene's load showed no progress";
    EXPECT_TRUE(sawSecondHalf) << "the level's load showed no progress";
}

// A whole level driven as the player would: start, both boards cleared, the finish line, the
// level complete screen's next control; the game ends up in the next level with it stored.
TEST_F(FlowTest, HeadlessRunClearsTheLevelAndMovesToTheNext) {
    StartGame();
    WaitForLevel(3);
    int started = 0, ended = 0, toNext = 0, allCleared = 0;
    std::vector<int> registered;
    Game().OnGameStarted.Subscribe([&] { ++started; });
    Game().OnGameEnded.Subscribe([&] { ++ended; });
    Game().ToNextLevel.Subscribe([&] { ++toNext; });
    Levels().AllBoardsCompleted.Subscribe([&] { ++allCleared; });
    Levels().NewLevelFinishedLoading.Subscribe([&](int index) { registered.push_back(index); });

    // The start control, then the player's start after its advert.
    Game().GameStarted();
    Game().GameStarted();
    EXPECT_EQ(started, 2);
    EXPECT_EQ(Game().state, GameManager::State::InGame);

    Level& level = CurrentLevel();
    ASSERT_EQ(level.boards.size(), 2u);
    level.boards[0]->ToggleWalk(true);
    DefeatAll(*level.boards[0]);
    EXPECT_EQ(level.indexCurrentBoard, 1);
    level.boards[1]->Activate();
    DefeatAll(*level.boards[1]);
    EXPECT_EQ(level.indexCurrentBoard, 2);
    EXPECT_EQ(allCleared, 1);
    EXPECT_EQ(FloatingTexts(), (std::vector<std::string>{"AREA CLEAR", "LEVEL CLEAR !"}));

    Game().GameEnded();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(Game().state, GameManager::State::LevelComplete);
    Game().LevelComplete();
    EXPECT_TRUE(Game().toNextLevel);
    EXPECT_EQ(toNext, 1);
    WaitForLevel(4);

    EXPECT_EQ(world.activeScene(), 4);
    EXPECT_EQ(CurrentLevel().object().name(), "Level2");
    EXPECT_EQ(store->GetInt("CurrentLevel", -1), 4);
    EXPECT_EQ(registered, (std::vector<int>{4}));
    EXPECT_FALSE(Game().toNextLevel);
    EXPECT_FALSE(Game().gameIsOver);
    EXPECT_EQ(Game().state, GameManager::State::MainMenu);
    EXPECT_EQ(LevelNumberShown(), "2");
    EXPECT_EQ(ads.GetCounts().interstitials, 1);
    EXPECT_EQ(ads.GetCounts().gamesFinished, 1);
    EXPECT_TRUE(ads.LastFinishedWon());
    EXPECT_EQ(ads.LastStartedBuildIndex(), 4);
    // The HUD faded out before the load and back in after it.
    Step(1);
    auto fades = TraceOf("hud_fade");
    ASSERT_GE(fades.size(), 2u);
    EXPECT_EQ(fades[0].value("alpha", -1.0), 1.0);
    EXPECT_EQ(fades.back().value("alpha", -1.0), 0.0);
}
