// The desktop advert stand-in: countdowns on real time, the game paused meanwhile, the
// interstitial cap, and rewards only for adverts watched to the end.

#include <gtest/gtest.h>

#include <optional>

#include "app/simulated_ad_service.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/ui_system.h"

namespace {

struct SimulatedAdTest : ::testing::Test {
    UiSystem ui;
    World world;
    SimulatedAdService ads;
    SimulatedAdTest() {
        RegisterUiComponents();
        world.AddSystem(&ui);
        world.AddSystem(&ads);  // the adverts show in the world the service is in
        Log::SetEcho(false);
    }
    ~SimulatedAdTest() override { Log::SetEcho(true); }
    void Seconds(float s) {
        for (float t = 0; t < s - 1e-4f; t += 0.05f) world.Frame(0.05f);
    }
};

TEST_F(SimulatedAdTest, InterstitialCountsDownPausesTheGameAndIsCapped) {
    int closed = 0;
    ads.ShowInterstitial([&] { closed++; });
    ASSERT_NE(ads.showing(), nullptr);
    EXPECT_EQ(Time::timeScale(), 0) << "the game waits while the advert shows";
    Seconds(2.9f);
    EXPECT_EQ(closed, 0);
    Seconds(0.2f);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Time::timeScale(), 1);
    world.Frame(0.05f);
    EXPECT_EQ(ads.showing(), nullptr);
    // Within 30 s of the last one: no advert, the callback at once; forced, it shows.
    ads.ShowInterstitial([&] { closed++; });
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(ads.showing(), nullptr);
    ads.ShowInterstitial([&] { closed++; }, -1, true);
    EXPECT_NE(ads.showing(), nullptr);
}

TEST_F(SimulatedAdTest, RewardedEarnsOnlyWhenWatchedToTheEnd) {
    EXPECT_TRUE(ads.IsRewardedVideoAvailable());
    std::optional<bool> earned;
    ads.ShowRewardedVideo([&](bool e) { earned = e; });
    Seconds(1);
    ASSERT_NE(ads.showing(), nullptr);
    ads.showing()->Close();
    ASSERT_TRUE(earned.has_value());
    EXPECT_FALSE(*earned);
    EXPECT_EQ(Time::timeScale(), 1);

    earned.reset();
    ads.ShowRewardedVideo([&](bool e) { earned = e; });
    Seconds(5.1f);
    ASSERT_TRUE(earned.has_value());
    EXPECT_TRUE(*earned);
}

TEST(SimulatedAds, OutsideAWorldAnAdvertClosesAtOnceUnwatched) {
    SimulatedAdService ads;
    int calls = 0;
    bool earned = true;
    ads.ShowRewardedVideo([&](bool e) {
        ++calls;
        earned = e;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(earned);
    EXPECT_EQ(ads.showing(), nullptr);
}

}  // namespace
