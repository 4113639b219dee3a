// The level complete screen: it offers three times the level's coins, follows coins that land
// while it is open (the offer after an arrival being three times the tally before that coin),
// pays the bonus for a watched advert and shows it rocking on the reward panel; the offer goes
// after one advert; the next control hides the panel and ends the level.

#include "screens_fixture.h"

class LevelCompleteTest : public ScreensFixture {
protected:
    LevelCompleteUI* screen = nullptr;
    void SetUp() override {
        screen = BuildLevelComplete();
        ads.SetRewardedAvailable(true);
    }
};

TEST_F(LevelCompleteTest, ThreeTimesTheLevelsCoinsAreOfferedAndPaid) {
    const struct {
        int levelCoins;
        const char* offer;
    } cases[] = {{12, "+36<sprite=0>"}, {0, "+0<sprite=0>"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.levelCoins);
        game->ReturnToMainMenu();
        screen->rewardPanel->SetActive(false);
        Pay(c.levelCoins);
        const int purse = game->GetCoins();
        game->GameEnded();
        ASSERT_TRUE(screen->panel->activeSelf());
        EXPECT_TRUE(screen->isOpen);
        EXPECT_EQ(screen->additionText->text(), c.offer);
        screen->WatchAdToMultiply();
        EXPECT_EQ(game->GetCoins(), purse + 3 * c.levelCoins);
        EXPECT_EQ(game->levelCoins, c.levelCoins) << "the bonus is not part of the level's coins";
        EXPECT_FALSE(screen->watchAdToMultiplyButton->activeSelf());
        ASSERT_TRUE(screen->rewardPanel->activeSelf());
        EXPECT_EQ(screen->rewardPanelText->text(), c.offer);
        screen->Next();
        EXPECT_FALSE(screen->panel->activeSelf());
        EXPECT_FALSE(screen->isOpen);
    }
}

TEST_F(LevelCompleteTest, CoinsLandingWhileOpenUpdateTheOffer) {
    Pay(10);
    game->GameEnded();
    EXPECT_EQ(screen->additionText->text(), "+30<sprite=0>");
    Pay(1);  // the offer is worked out before the coin joins the tally
    EXPECT_EQ(screen->additionText->text(), "+30<sprite=0>");
    Pay(1);
    EXPECT_EQ(screen->additionText->text(), "+33<sprite=0>");
    const int purse = game->GetCoins();
    screen->WatchAdToMultiply();
    EXPECT_EQ(game->GetCoins(), purse + 36) << "an advert pays three times the tally at that moment";
}

TEST_F(LevelCompleteTest, AnAdvertNotWatchedToTheEndTakesTheOfferAway) {
    Pay(5);
    ads.SetRewardedEarned(false);
    game->GameEnded();
    const int purse = game->GetCoins();
    screen->WatchAdToMultiply();
    EXPECT_EQ(game->GetCoins(), purse);
    EXPECT_FALSE(screen->watchAdToMultiplyButton->activeSelf());
    EXPECT_FALSE(screen->rewardPanel->activeSelf());
    EXPECT_TRUE(screen->panel->activeSelf());
}

TEST_F(LevelCompleteTest, TheOfferPulsesAndTheClaimedAmountRocksUntilClosed) {
    Pay(4);
    game->GameEnded();
    Step(0.25f);
    EXPECT_GT(screen->watchAdToMultiplyButton->transform.localScale().x, 1.02f);
    screen->WatchAdToMultiply();
    Transform& amount = screen->rewardPanelText->transform();
    EXPECT_EQ(amount.localScale().x, 0) << "the amount pops in from nothing";
    float most = 0, least = 0;
    for (int i = 0; i < 4 * 60; ++i) {
        world.Frame(kDt);
        float z = amount.localRotation().EulerAngles().z;
        if (z > 180) z -= 360;
        most = std::max(most, z);
        least = std::min(least, z);
    }
    EXPECT_NEAR(amount.localScale().x, 1, 1e-3);
    EXPECT_LE(least, -4.9f);
    EXPECT_GE(least, -9.1f);
    EXPECT_GE(most, 4.9f);
    EXPECT_LE(most, 9.1f);
    screen->CloseReward();
    EXPECT_FALSE(screen->rewardPanel->activeSelf());
    EXPECT_FALSE(screen->rewardRotationSequence.IsActive());
}

TEST_F(LevelCompleteTest, NextHidesThePanelAtOnceAndEndsTheLevel) {
    BuildHud();
    game->GameEnded();
    ads.SetHoldAdverts(true);
    screen->Next();
    EXPECT_FALSE(screen->panel->activeSelf());
    EXPECT_FALSE(game->toNextLevel) << "the advert comes first";
    ads.CloseHeldAdverts();
    EXPECT_TRUE(game->toNextLevel);
    Step(0.35f);
    EXPECT_EQ(levels->nextLevelCalls, 0) << "the screen is still fading out";
    Step(0.1f);
    EXPECT_EQ(levels->nextLevelCalls, 1) << "0.1 s, then the 0.3 s fade, then the next level";
}
