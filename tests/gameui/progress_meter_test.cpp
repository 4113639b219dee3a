// The level progress meter: the numbers of the level and the next, one meter shown per board
// of the registered level gliding to the HUD's completion ratios, and the next-level circle
// lighting up with a punch when every board is clear.

#include "screens_fixture.h"

class ProgressMeterTest : public ScreensFixture {
protected:
    UIManager* hud = nullptr;
    Tamber::ProgressMeter* meter = nullptr;

    void SetUp() override {
        hud = BuildHud();
        SceneObject* root = Child(&hud->object(), "LevelProgress");
        meter = root->AddComponent<Tamber::ProgressMeter>();
        for (int i = 0; i < 4; ++i) {
            // The fill sits in a slot of its own because a meter is shown or hidden through the
            // fill's parent, which is what Shown reads.
            SceneObject* slot = Child(root, "Meter" + std::to_string(i));
            UiImage* fill = ImageObject(slot, "Fill", Rgba::White());
            fill->imageType = UiImage::Type::Filled;
            meter->progressMeters.push_back(fill);
        }
        meter->nextLevelCircle = ImageObject(root, "NextLevelCircle", Rgba::White());
        meter->currentLevelNumber = TextObject(root, "Current");
        meter->nextLevelNumber = TextObject(root, "Next");
        meter->progressColor = Rgba(1, 0.5f, 0, 1);
        world.Frame(kDt);  // enabled when added, it follows the stand-in level progression
    }
    bool Shown(int i) const {
        return meter->progressMeters[static_cast<size_t>(i)]->object().parentObject()->activeSelf();
    }
};

TEST_F(ProgressMeterTest, ALevelShowsItsNumbersAndOneMeterPerBoard) {
    EXPECT_EQ(meter->currentLevelNumber->text(), "1");
    EXPECT_EQ(meter->nextLevelNumber->text(), "2");
    // The number is the build index minus 2, so index 5 reads 3 with 4 next.
    levels->Register(5, 2);
    EXPECT_EQ(meter->currentLevelNumber->text(), "3");
    EXPECT_EQ(meter->nextLevelNumber->text(), "4");
    EXPECT_EQ(meter->currentNumberOfProgressMeters, 2);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Shown(i), i < 2) << i;
    levels->Register(6, 3);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Shown(i), i < 3) << i;
}

TEST_F(ProgressMeterTest, TheMetersGlideToTheBoardsCompletion) {
    levels->Register(3, 2);
    // The third ratio is full although the level has two boards, so a meter that ignored the board
    // count would fill.
    hud->completionRatios = {0.5f, 1.0f, 1.0f};
    Step(0.1f);
    const float early = meter->progressMeters[0]->fillAmount;
    EXPECT_GT(early, 0.05f);
    EXPECT_LT(early, 0.5f);
    Step(1.5f);
    EXPECT_NEAR(meter->progressMeters[0]->fillAmount, 0.5f, 0.01f);
    EXPECT_NEAR(meter->progressMeters[1]->fillAmount, 1.0f, 0.01f);
    EXPECT_EQ(meter->progressMeters[2]->fillAmount, 0) << "a meter beyond the level's boards stays empty";
    levels->Register(4, 2);
    EXPECT_EQ(meter->progressMeters[0]->fillAmount, 0) << "a new level starts empty";
}

TEST_F(ProgressMeterTest, TheCircleLightsUpWithAPunchWhenEveryBoardIsClear) {
    levels->Register(3, 2);
    Step(0.5f);
    EXPECT_EQ(meter->nextLevelCircle->color, Rgba::White());
    levels->allClear.Raise();
    EXPECT_EQ(meter->nextLevelCircle->color, meter->progressColor);
    float largest = 0;
    // The punch swings the scale, so the peak is kept over the run and the last frame shows it
    // settled back at 1.
    for (int i = 0; i < 40; ++i) {
        world.Frame(kDt);
        largest = std::max(largest, meter->nextLevelCircle->transform().localScale().x);
    }
    EXPECT_GT(largest, 1.3f) << "the circle shakes around its size";
    EXPECT_NEAR(meter->nextLevelCircle->transform().localScale().x, 1, 1e-4);
    levels->Register(4, 2);
    EXPECT_EQ(meter->nextLevelCircle->color, Rgba::White());
}
