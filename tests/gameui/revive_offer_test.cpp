// The revive offer: a five-second countdown whose number changes below 4, 3, 2, 1 and 0 s with
// a punch each, the game over on the first frame below 0; the advert button freezing the ring;
// a second fall changing nothing; no advert ready ending the game at once.

#include "screens_fixture.h"

// Runs the offer from SetUI to its end: game->gameIsOver when the countdown runs out or the advert
// is declined or missing, and one Save on the player when the advert is watched. isOn marks the
// offer as open and timeRemaining carries the countdown. A rewarded advert must be available
// before SetUI, so SetUp arranges that and the last test takes it back.
class ReviveOfferTest : public ScreensFixture {
protected:
    GetSavedUI* offer = nullptr;
    TestPlayer* player = nullptr;

    void SetUp() override {
        offer = BuildRevive();
        player = world.CreateObject("Player")->AddComponent<TestPlayer>();
        ads.SetRewardedAvailable(true);
        world.Frame(kDt);
    }
};

TEST_F(ReviveOfferTest, TheCountdownShowsFiveChangesWithPunchesAndEndsTheGameBelowZero) {
    offer->SetUI();
    ASSERT_TRUE(offer->panel->activeSelf());
    EXPECT_EQ(offer->counterText->text(), "5");
    EXPECT_EQ(offer->counterImage->fillAmount, 1);
    struct Change {
        std::string shown;
        double left;
    };
    std::vector<Change> changes;
    std::string last = "5";
    int frames = 0;
    bool punched = true;
    // The 400-frame cap ends the loop if the offer never closes.
    while (offer->isOn && frames < 400) {
        world.Frame(kDt);
        ++frames;
        if (offer->counterText->text() != last) {
            last = offer->counterText->text();
            // The time is recorded before the extra frame below; after it, the value would be a
            // frame too low for the bounds checked later.
            changes.push_back({last, offer->timeRemaining});
            // The number overshoots right after the change (the punch).
            world.Frame(kDt);
            ++frames;
            punched = punched && offer->counterText->transform().localScale().x > 1.01f;
            if (!offer->isOn) break;
        }
        if (offer->isOn) {
            EXPECT_FALSE(game->gameIsOver);
        }
    }
    ASSERT_EQ(changes.size(), 5u);
    const double below[] = {4, 3, 2, 1, 0};
    for (size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(changes[i].shown, std::to_string(4 - static_cast<int>(i)));
        EXPECT_LT(changes[i].left, below[i]);
        // A frame takes kDt off the time, so the first reading below 4 lies between 4 - kDt and 4;
        // the 1e-4 absorbs rounding.
        EXPECT_GT(changes[i].left, below[i] - kDt - 1e-4) << "on the first frame below the mark";
    }
    EXPECT_TRUE(punched);
    EXPECT_TRUE(game->gameIsOver) << "the game is over on the frame the time passes below 0";
    EXPECT_FALSE(offer->panel->activeSelf());
    EXPECT_EQ(player->saves, 0);
}

TEST_F(ReviveOfferTest, TheButtonFreezesTheRingAndADeclinedAdvertEndsTheGame) {
    ads.SetHoldAdverts(true);
    ads.SetRewardedEarned(false);
    offer->SetUI();
    Step(2.5f);
    offer->SeeRewardedAd();
    const float frozen = offer->counterImage->fillAmount;
    EXPECT_NEAR(frozen, 0.5f, 0.01f);
    // Half of the 5 s is left, so a countdown still running would end the game within these 3 s.
    Step(3);
    EXPECT_EQ(offer->counterImage->fillAmount, frozen) << "the ring waits for the advert's answer";
    EXPECT_TRUE(offer->panel->activeSelf());
    EXPECT_FALSE(game->gameIsOver);
    ads.CloseHeldAdverts();
    EXPECT_FALSE(offer->panel->activeSelf());
    EXPECT_TRUE(game->gameIsOver);
    EXPECT_EQ(player->saves, 0);
}

TEST_F(ReviveOfferTest, AWatchedAdvertRevivesTheFirstPlayer) {
    offer->SetUI();
    Step(1);
    game->GameOver();  // set by an earlier defeat: the revive clears it
    offer->SeeRewardedAd();
    EXPECT_EQ(player->saves, 1);
    EXPECT_FALSE(game->gameIsOver);
    EXPECT_FALSE(offer->panel->activeSelf());
    // About 4 s were left at the revive, so a countdown still alive would run out within this
    // step.
    Step(5);
    EXPECT_FALSE(game->gameIsOver) << "the stopped countdown ends nothing later";
}

TEST_F(ReviveOfferTest, ASecondFallWhileOpenNeitherResetsNorRestarts) {
    offer->SetUI();
    Step(2);
    const float left = offer->timeRemaining;
    offer->SetUI();
    EXPECT_EQ(offer->timeRemaining, left);
    EXPECT_EQ(offer->counterText->text(), "3");
    // Together with the 2 s before, this passes the 5 s of the first call; a restarted countdown
    // would still have 1.9 s left.
    Step(3.1f);
    EXPECT_TRUE(game->gameIsOver);
}

TEST_F(ReviveOfferTest, WithoutARewardedAdvertTheGameIsOverAtOnce) {
    ads.SetRewardedAvailable(false);
    offer->SetUI();
    EXPECT_TRUE(game->gameIsOver);
    EXPECT_FALSE(offer->panel->activeSelf());
    EXPECT_FALSE(offer->isOn);
}
