// The HUD manager: fade timings between levels and on game over, the level reset, level
// numbers, completion bars and the next-level marker, the escape panel with its "TAP" stream
// and meter, floating texts, and arrows.

#include <gtest/gtest.h>

#include <fstream>

#include "anim/base/mathf.h"
#include "control/custom_cam.h"
#include "flow/level.h"
#include "flow/level_manager.h"
#include "hud_fixture.h"
#include "platform/render/camera.h"

// Exercises a UIManager together with a real LevelManager in one world, advancing time frame by
// frame and reading the resulting widget state. The constructor starts at level index 3 and runs a
// frame, because the fade curve and the bar lists must exist before a test touches them. No level
// is registered until a test calls MakeLevel, and completion bars ignore updates until then.
// Fades, the TAP stream and the meter moves run over time, so their checks sample frames or step
// past the end, while resets are checked directly after the call.
class UIManagerTest : public HudFixture {
protected:
    UIManager* hud = nullptr;
    LevelManager* levels = nullptr;

    UIManagerTest() {
        hud = BuildHud();
        levels = world.CreateObject("LevelManager")->AddComponent<LevelManager>();
        levels->indexCurrentLevel = 3;
        world.Frame(kDt);  // first frames: the HUD builds its fade curve and bar lists
    }

    float Alpha() const { return hud->fadeMask->color.a; }

    /// A level with `boards` boards registered as the current one.
    Level* MakeLevel(int boards) {
        Level* level = world.CreateObject("Level")->AddComponent<Level>();
        level->numberOfBoards = boards;
        // A second call leaves the earlier level object in the world and just repoints
        // currentLevel, which is how a test changes the board count midway.
        levels->currentLevel = level;
        return level;
    }
};

TEST_F(UIManagerTest, FadeOutToTheNextLevelReachesOpaqueAdvancesAndClearsAgain) {
    const double t0 = Now();
    hud->FadeOut(true);
    // -1 means the moment has not been seen yet; the loop fills these in order as the mask turns
    // opaque, starts clearing and is clear.
    double opaqueAt = -1, advancedAt = -1, clearingAt = -1, clearAt = -1;
    float previous = Alpha();
    bool monotonicUp = true, monotonicDown = true;
    // The whole sequence takes about 0.95 s, so 1.2 s leaves room for it and still ends the loop
    // if the mask never clears.
    while (Now() - t0 < 1.2 && clearAt < 0) {
        world.Frame(kDt);
        const double t = Now() - t0;
        const float a = Alpha();
        if (opaqueAt < 0) {
            // The alpha may only rise until it first reaches 1; after that, the first value below
            // 1 marks the start of the way back.
            monotonicUp = monotonicUp && a >= previous;
            if (a >= 1.0f) opaqueAt = t;
        } else if (clearingAt < 0 && a < 1.0f) {
            clearingAt = t;
        }
        if (clearingAt >= 0) {
            monotonicDown = monotonicDown && a <= previous;
            if (a <= 0.0f) clearAt = t;
        }
        if (advancedAt < 0 && levels->indexCurrentLevel == 4) advancedAt = t;
        previous = a;
    }
    EXPECT_TRUE(monotonicUp);
    EXPECT_TRUE(monotonicDown);
    // Moments are read at frame ends, so one can be seen up to a frame late; hence kDt in the
    // tolerances.
    EXPECT_NEAR(opaqueAt, 0.3, kDt + 1e-3);
    // NextLevel runs once the fade has reached opaque, and stores the level reached.
    EXPECT_GE(advancedAt, opaqueAt);
    EXPECT_LE(advancedAt, opaqueAt + kDt + 1e-3);
    EXPECT_EQ(store->GetInt("CurrentLevel", 0), 4);
    // Then 0.35 s opaque, and 0.3 s of fade back in.
    EXPECT_GE(clearingAt, 0.65 - 1e-3);
    EXPECT_GT(clearAt, 0.65);
    // 0.3 s out, 0.35 s held and 0.3 s back add up to 0.95 s.
    EXPECT_LE(clearAt, 0.95 + kDt + 1e-3);
}

TEST_F(UIManagerTest, FadesWithoutLoadingStopAtTheirTargetAndLeaveTheLevelAlone) {
    hud->fadeMask->color = Rgba(0.1f, 0.2f, 0.3f, 0);
    hud->FadeOut(false);
    Step(0.5f);
    EXPECT_EQ(hud->fadeMask->color, Rgba(0.1f, 0.2f, 0.3f, 1));  // only the alpha moves
    // By now 1.5 s have passed, well beyond the 0.95 s after which a loading fade would have
    // cleared again.
    Step(1.0f);
    EXPECT_EQ(levels->indexCurrentLevel, 3);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
}

TEST_F(UIManagerTest, GameOverDarkensAndShowsThePanelUntilTheNextLevelReset) {
    hud->SetGameOverUI();
    EXPECT_TRUE(hud->gameOverUI->activeSelf());  // visible while the screen darkens
    Step(0.4f);
    EXPECT_FLOAT_EQ(Alpha(), 0.7f);
    // FadeIn clears the mask alone; the panel stays up until SetNewLevelUI hides it.
    hud->FadeIn();
    Step(0.4f);
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    EXPECT_TRUE(hud->gameOverUI->activeSelf());
    hud->SetNewLevelUI();
    EXPECT_FALSE(hud->gameOverUI->activeSelf());
}

TEST_F(UIManagerTest, NewLevelResetShowsTheNumbersAndClearsThePanels) {
    struct Case {
        int index;
        const char* current;
        const char* next;
    };
    // The number shown is the index minus 2: 3 gives 1 and 2, 12 gives 10 and 11. Both cases run
    // on the same HUD, so the second also resets what the first one left.
    for (const Case& c : {Case{3, "1", "2"}, Case{12, "10", "11"}}) {
        SCOPED_TRACE(c.index);
        levels->indexCurrentLevel = c.index;
        // Everything the reset covers is first put into a wrong state, so a field it skipped would
        // show up below.
        hud->globalUI->SetActive(false);
        hud->InGameConsole("debug");
        hud->ToggleEscapeUI(true);
        hud->escapeMeter->fillAmount = 0.5f;
        hud->SpawnArrow();
        hud->nextLevelCircle->color = Rgba::Red();
        hud->progressBars[0]->fillAmount = 0.8f;
        hud->completionRatios[0] = 0.8f;
        // The smoothing velocity has to go as well: a leftover 3 would carry into the new level's
        // first glide.
        hud->progressVelocities[0] = 3;

        hud->SetNewLevelUI();
        EXPECT_TRUE(hud->globalUI->activeSelf());
        EXPECT_EQ(hud->console->text(), "");
        EXPECT_FALSE(hud->escapeUI->activeSelf());
        EXPECT_FALSE(hud->IsRoutineRunning(hud->tapRoutine));
        EXPECT_EQ(hud->escapeMeter->fillAmount, 0);
        EXPECT_EQ(hud->currentLevelNumber->text(), c.current);
        EXPECT_EQ(hud->nextLevelNumber->text(), c.next);
        EXPECT_EQ(hud->nextLevelCircle->color, Rgba::White());
        EXPECT_EQ(hud->progressBars[0]->fillAmount, 0);
        EXPECT_EQ(hud->completionRatios[0], 0);
        EXPECT_EQ(hud->progressVelocities[0], 0);
        // The arrows are counted after a frame, unlike the state above, which must be right as
        // soon as the call returns.
        world.Frame(kDt);
        EXPECT_EQ(hud->arrowsUI->children().size(), 0u);
    }
}

TEST_F(UIManagerTest, CompletionBarsGlideToTheCurrentLevelsBoardsOnly) {
    hud->ChangeCompletionBars({1, 1, 1});  // no level registered: nothing changes
    EXPECT_EQ(hud->completionRatios, std::vector<float>({0, 0, 0}));

    MakeLevel(2);
    // With two boards the third value is dropped, so its ratio stays 0 and its bar stays empty.
    hud->ChangeCompletionBars({0.5f, 1.0f, 1.0f});
    EXPECT_EQ(hud->completionRatios, std::vector<float>({0.5f, 1.0f, 0}));
    Step(0.1f);
    const float half = hud->progressBars[0]->fillAmount;
    EXPECT_GT(half, 0.0f);
    EXPECT_LT(half, 0.5f);
    // The peak over all frames is kept because an overshoot that settled back would not show in
    // the final value.
    float highest = 0;
    for (int i = 0; i < 120; ++i) {
        world.Frame(kDt);
        highest = std::max(highest, hud->progressBars[1]->fillAmount);
    }
    EXPECT_NEAR(hud->progressBars[0]->fillAmount, 0.5f, 1e-3f);
    EXPECT_LE(highest, 1.0f);  // the smoothing never overshoots
    EXPECT_EQ(hud->progressBars[2]->fillAmount, 0);
    // A full second bar does not colour the marker; only the third does.
    EXPECT_EQ(hud->nextLevelCircle->color, Rgba::White());

    MakeLevel(3);
    // The third bar need not be full: gliding to 0.96 is enough to colour the marker.
    hud->ChangeCompletionBars({1, 1, 0.96f});
    Step(1.0f);
    EXPECT_EQ(hud->nextLevelCircle->color, hud->completionColor);
}

TEST_F(UIManagerTest, MoreBoardsThanBarsLeaveTheMissingBarsOut) {
    MakeLevel(5);
    hud->ChangeCompletionBars({0.1f, 0.2f, 0.3f, 0.4f, 0.5f});
    // The entries written are limited by the boards, the bars and the list together: 5, 3 and 5
    // give 3 here, and 5, 3 and 1 give 1 below.
    EXPECT_EQ(hud->completionRatios, std::vector<float>({0.1f, 0.2f, 0.3f}));
    hud->ChangeCompletionBars({0.9f});  // a short list only reaches its own entries
    EXPECT_EQ(hud->completionRatios, std::vector<float>({0.9f, 0.2f, 0.3f}));
}

TEST_F(UIManagerTest, EscapeShowsATapAtOnceAndThenEveryThreeTenths) {
    std::vector<double> spawnTimes;
    const double t0 = Now();
    auto count = [&] { return FloatingTexts(&*hud->globalUI); };
    hud->ToggleEscapeUI(true);
    EXPECT_TRUE(hud->escapeUI->activeSelf());
    // No frame has run yet, so the first TAP must come from the call itself.
    ASSERT_EQ(count(), 1);
    spawnTimes.push_back(0);
    int seen = 1;
    // One second lies between the fourth TAP at 0.9 s and a fifth at 1.2 s. The counting also
    // relies on no text vanishing meanwhile, since a removal would hide a later spawn.
    while (Now() - t0 < 1.0) {
        world.Frame(kDt);
        for (; seen < count(); ++seen) spawnTimes.push_back(Now() - t0);
    }
    ASSERT_EQ(spawnTimes.size(), 4u);  // at 0, 0.3, 0.6 and 0.9 s
    for (size_t i = 1; i < spawnTimes.size(); ++i) EXPECT_NEAR(spawnTimes[i] - spawnTimes[i - 1], 0.3, kDt + 1e-3) << i;
    for (SceneObject* c : hud->globalUI->children())
        if (MagicText* m = c->GetComponent<MagicText>()) {
            EXPECT_EQ(m->text()->text(), "TAP");
            Vec3 p = c->transform.position();
            // On the 1080 x 1920 screen the TAPs fall between 216 and 864 across and 1152 and 1536
            // up, with half a pixel of slack.
            EXPECT_GE(p.x, 0.2f * 1080 - 0.5f);
            EXPECT_LE(p.x, 0.8f * 1080 + 0.5f);
            EXPECT_GE(p.y, 0.6f * 1920 - 0.5f);
            EXPECT_LE(p.y, 0.8f * 1920 + 0.5f);
            // DeltaAngle turns an angle such as 330 into -30, so the tilt can be compared with a
            // range around 0.
            float angle = Mathf::DeltaAngle(0, c->transform.localEulerAngles().z);
            EXPECT_GE(angle, -30.5f);
            EXPECT_LE(angle, 29.5f);
        }

    hud->escapeMeter->fillAmount = 0.6f;
    hud->ToggleEscapeUI(false);
    EXPECT_FALSE(hud->escapeUI->activeSelf());
    EXPECT_EQ(hud->escapeMeter->fillAmount, 0);
    // The stream stops, and the TAPs still on screen go with the panel.
    Step(1.0f);
    EXPECT_EQ(count(), 0);
}

TEST_F(UIManagerTest, EscapeMeterMovesFromWhereItStandsInAFifthOfASecond) {
    hud->UpdateEscapeMeter(0.5f);
    Step(0.1f);
    const float mid = hud->escapeMeter->fillAmount;
    EXPECT_GT(mid, 0.0f);
    EXPECT_LT(mid, 0.5f);
    hud->UpdateEscapeMeter(1.0f);  // replaces the running move, starting from `mid`
    // A move that restarted from empty would drop below mid here.
    EXPECT_GE(hud->escapeMeter->fillAmount, mid);
    Step(0.25f);
    EXPECT_FLOAT_EQ(hud->escapeMeter->fillAmount, 1.0f);
}

TEST_F(UIManagerTest, FloatingTextSpawnsUnderTheHudAtTheScreenPointAndRemovesItself) {
    ::Ref<SceneObject> text = hud->SpawnMagicText("AREA CLEAR", {540, 1344, 0});
    ASSERT_TRUE(text);
    EXPECT_EQ(text->parentObject(), &*hud->globalUI);
    EXPECT_EQ(text->GetComponent<MagicText>()->text()->text(), "AREA CLEAR");
    EXPECT_NEAR(text->transform.position().x, 540, 1e-3f);
    Step(0.5f);
    EXPECT_GT(text->transform.position().y, 1344);
    // This makes 1.1 s in total, after which the text has destroyed itself and the Ref tests
    // false.
    Step(0.6f);
    EXPECT_FALSE(text);
}

TEST_F(UIManagerTest, ArrowsKeepTheTemplatePlacementAndAreClearedTogether) {
    SceneObject* a = hud->SpawnArrow();
    SceneObject* b = hud->SpawnArrow();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->parentObject(), &*hud->arrowsUI);
    EXPECT_FALSE(a->activeSelf());
    // Parenting under arrowsUI must keep the local position given by the template, here 5, 7, 0.
    EXPECT_EQ(a->transform.localPosition(), Vec3(5, 7, 0));
    hud->ClearArrows();
    world.Frame(kDt);
    EXPECT_EQ(hud->arrowsUI->children().size(), 0u);
}

TEST_F(UIManagerTest, TutorialShowsItsMessageAndHides) {
    // Hidden first, so that the check below proves SetTutorial switches it on.
    hud->tuto->SetActive(false);
    hud->SetTutorial("DRAG TO MOVE");
    EXPECT_TRUE(hud->tuto->activeSelf());
    EXPECT_EQ(hud->tuto->GetComponentInChildren<Text>()->text(), "DRAG TO MOVE");
    hud->ClearTutorial();
    EXPECT_FALSE(hud->tuto->activeSelf());
}

TEST_F(UIManagerTest, ASecondHudRemovesItself) {
    SceneObject* second = world.CreateObject("SecondHUD");
    ::Ref<SceneObject> alive = second;
    // The duplicate is gone before AddComponent returns, so neither its result nor the raw pointer
    // may be used afterwards; the Ref is what can still be asked.
    second->AddComponent<UIManager>();
    EXPECT_FALSE(alive);
    EXPECT_EQ(UIManager::Instance.get(), hud);
}

TEST_F(UIManagerTest, TheRunsTraceNamesEveryFadeAndTheFloatingTexts) {
    const std::string path = testing::TempDir() + "hud_trace.jsonl";
    ASSERT_TRUE(world.trace().Open(path));
    hud->FadeOut(true);
    // Long enough for both the fade out and the fade back in, which are traced separately.
    Step(1.2f);
    hud->SpawnMagicText("AREA CLEAR", {540, 1344, 0});
    // The trace is closed before it is read back, so that its lines are complete in the file.
    world.trace().Close();

    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    std::vector<std::string> seen;
    for (auto& l : lines) {
        const std::string type = l["type"];
        // Three characters are enough to name the target: 1.000000 becomes 1.0. A fade adds one
        // line, not one per frame.
        if (type == "hud_fade") seen.push_back(type + " " + std::to_string(l["alpha"].get<float>()).substr(0, 3));
        if (type == "floating_text") seen.push_back(type + " " + l["text"].get<std::string>());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"hud_fade 1.0", "hud_fade 0.0", "floating_text AREA CLEAR"}));
}

TEST_F(UIManagerTest, AFlyingCoinStartsAtTheScreenPointOfItsWorldPosition) {
    SceneObject* camObj = world.CreateObject("MainCamera");
    Camera* camera = camObj->AddComponent<Camera>();
    world.BeginBatch();
    CustomCam* rig = camObj->AddComponent<CustomCam>();
    world.CommitBatch();
    // The coin's screen point depends on the rig having found the camera on its own object, so the
    // test stops here if it has not.
    ASSERT_EQ(rig->camera.get(), camera);
    hud->coinParticleToSpawn =
        TemplateOf("templates/test_coin", {{"name", "Coin"}, {"components", {{{"type", "UiImage"}}}}});

    // The camera at the origin looks along +z: a point 10 m ahead is at the screen centre.
    SceneObject* coin = hud->SpawnCoinParticle({0, 0, 10});
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->parentObject(), &*hud->globalUI);
    Vec3 p = coin->transform.position();
    EXPECT_NEAR(p.x, 540, 0.5f);
    EXPECT_NEAR(p.y, 960, 0.5f);
    EXPECT_NEAR(p.z, 10, 1e-3f);  // the distance in front of the camera comes along

    // Destroying the object takes the camera and the rig away at once, so the next call already
    // runs without them.
    world.DestroyImmediate(camObj);
    EXPECT_EQ(hud->SpawnCoinParticle({0, 0, 10}), nullptr);  // no camera rig: no coin
}
