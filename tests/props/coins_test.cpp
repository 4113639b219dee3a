// Coins from spill to purse: a spawner spills its coins (times the level's multiplier), each
// cashes in after 0.9 to 2.2 s where it lies then, flies to the HUD's coin icon in 0.7 s and
// pays one coin on arrival.

#include "props_fixture.h"

#include <algorithm>

#include "props/coin.h"
#include "props/coin_particle.h"
#include "props/coin_spawner.h"
#include "platform/assets/instantiate.h"
#include "platform/physics/rigidbody.h"

namespace {

int CountCoins(World& world) {
    std::vector<Coin*> coins;
    world.FindAll(coins);
    return static_cast<int>(coins.size());
}

}  // namespace

class CoinsTest : public PropsTest {
protected:
    CoinSpawner& Spawner(int minCoins, int maxCoins) {
        SceneObject* o = world.CreateObject("Spawner");
        o->transform.SetPosition({2, 1, 3});
        auto* spawner = o->AddComponent<CoinSpawner>();
        spawner->coinToSpawn = CoinTemplate();
        spawner->minCoins = minCoins;
        spawner->maxCoins = maxCoins;
        return *spawner;
    }
};

TEST_F(CoinsTest, ASpillPaysItsCoinsOneByOneBetween1_6And2_9SecondsLater) {
    struct Case {
        int minCoins, maxCoins;
        bool multiplier;
        int coins;
    };
    const Case cases[] = {{2, 2, false, 2}, {2, 2, true, 8}, {0, 0, false, 0}, {0, 0, true, 0}};
    LoadMainForCoins();
    LoadLevelIndex(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minCoins << ".." << c.maxCoins << (c.multiplier ? " x4" : ""));
        CurrentLevel().coinsMultiplier = c.multiplier ? 4 : 1;
        const int purse = Game().GetCoins();
        const int levelCoins = Game().levelCoins;
        const size_t paidBefore = TraceOf("coin_paid").size();
        Spawner(c.minCoins, c.maxCoins).SpawnCoins();
        Frames(1);
        EXPECT_EQ(CountCoins(world), c.coins);
        const double spilled = Now();
        // Nothing can land before the shortest wait and flight.
        Step(1.5f);
        EXPECT_EQ(Game().levelCoins, levelCoins);
        EXPECT_EQ(Game().GetCoins(), purse);
        Step(1.5f);
        EXPECT_EQ(Game().GetCoins(), purse + c.coins);
        EXPECT_EQ(Game().levelCoins, levelCoins + c.coins);
        EXPECT_EQ(CountCoins(world), 0);
        std::vector<nlohmann::json> paid = TraceOf("coin_paid");
        ASSERT_EQ(paid.size(), paidBefore + static_cast<size_t>(c.coins));
        int expected = purse;
        for (size_t i = paidBefore; i < paid.size(); ++i) {
            const double t = TimeOf(paid[i]) - spilled;
            EXPECT_GE(t, 1.6 - 0.02);
            EXPECT_LE(t, 2.9 + 0.02);
            EXPECT_EQ(paid[i].value("coins", -1), ++expected) << "one coin at a time";
        }
    }
}

TEST_F(CoinsTest, ASpillDrawsItsCountAnewAtEveryTest) {
    // 1..3 coins, times 4: between 4 and 12, and lower counts more often than a single draw
    // would give them (a single draw: 4, 8 or 12, a third each).
    LoadMainForCoins();
    LoadLevelIndex(3);
    CurrentLevel().coinsMultiplier = 4;
    const int spills = 60;
    CoinSpawner& spawner = Spawner(1, 3);
    for (int i = 0; i < spills; ++i) spawner.SpawnCoins();
    int total = 0, low = 0;
    std::vector<nlohmann::json> lines = TraceOf("coins_spilled");
    ASSERT_EQ(lines.size(), static_cast<size_t>(spills));
    for (const nlohmann::json& line : lines) {
        const int n = line.value("count", -1);
        EXPECT_GE(n, 4);
        EXPECT_LE(n, 12);
        total += n;
        low += n < 8;
    }
    EXPECT_EQ(CountCoins(world), total);
    EXPECT_LT(static_cast<double>(total) / spills, 8.0);
    EXPECT_GT(low, spills / 3);
}

TEST_F(CoinsTest, ACoinCashesInWhereItHasRolledTo) {
    LoadMainForCoins();
    LoadLevelIndex(3);
    SceneObject* coin = Instantiate(CoinTemplate(), Vec3{0, 1, 0}, Quat::Identity());
    ASSERT_NE(coin, nullptr);
    coin->GetComponent<Rigidbody>()->isKinematic = true;
    Frames(1);
    // Rolled away, off the screen's left edge.
    const Vec3 rolled{-40, 0.5f, 2};
    coin->transform.SetPosition(rolled);
    ASSERT_TRUE(RunUntil([&] { return !TraceOf("coin_cashed_in").empty(); }, 200));
    const nlohmann::json cashed = TraceOf("coin_cashed_in").front();
    EXPECT_NEAR(cashed.value("x", 0.0), rolled.x, 1e-3);
    EXPECT_TRUE(cashed.value("flying", false));
    const nlohmann::json flight = TraceOf("coin_flight").front();
    const Vec3 screen = CustomCam::Instance->camera->WorldToScreenPoint(rolled);
    EXPECT_NEAR(flight["from"][0].get<double>(), screen.x, 0.5);
    EXPECT_LT(flight["from"][0].get<double>(), 0) << "it flies in from beyond the screen's edge";
}

TEST_F(CoinsTest, AFlyingCoinLandsOnTheIconAsItWasWhenItLeft) {
    LoadMainForCoins();
    SceneObject* icon = &*Hud().coinIcon;
    const int purse = Game().GetCoins();
    SceneObject* coin = Hud().SpawnCoinParticle(Vec3{0, 0, 0});
    ASSERT_NE(coin, nullptr);
    Ref<SceneObject> flying(coin);
    const Vec3 start = coin->transform.position();
    Step(0.2f);
    icon->transform.SetPosition({100, 100, 0});  // the icon moves: the flight does not follow
    Step(0.3f);
    ASSERT_TRUE(flying);
    const Vec3 mid = flying->transform.position();
    EXPECT_GT(mid.x, start.x + 0.5f * (900 - start.x)) << "it leaves fast";
    EXPECT_EQ(Game().GetCoins(), purse);
    Step(0.25f);
    EXPECT_EQ(Game().GetCoins(), purse + 1);
    EXPECT_EQ(Game().levelCoins, 1);
    // Gone from the HUD: kept, inactive, for the next flying coin.
    EXPECT_TRUE(!flying || !flying->activeInHierarchy());
    const nlohmann::json flight = TraceOf("coin_flight").front();
    EXPECT_EQ(flight["to"], nlohmann::json::array({900.0, 1700.0}));
}

TEST_F(CoinsTest, WithoutAFlyingCoinToSendACoinIsPaidAtOnce) {
    LoadMainForCoins();
    Hud().coinParticleToSpawn = {};
    const int purse = Game().GetCoins();
    Instantiate(CoinTemplate(), Vec3{0, 1, 0}, Quat::Identity());
    Step(2.3f);
    EXPECT_EQ(Game().GetCoins(), purse + 1) << "a coin with nowhere to fly to is not lost";
}

// A coin that has cashed in is kept, and the next spill takes it again as a new copy: numbered
// anew, at rest, spilled, cashed in and paid as the first was.
TEST_F(CoinsTest, ACoinKeptForReuseIsTakenAgainAsANewOne) {
    LoadMainForCoins();
    Hud().coinParticleToSpawn = {};  // paid at once when it cashes in
    const int purse = Game().GetCoins();
    const TemplateRef coin = CoinTemplate();
    SceneObject* first = InstantiateReusable(coin, Vec3{0, 1, 0}, Quat::Identity());
    ASSERT_NE(first, nullptr);
    const uint64_t firstId = first->id();
    Ref<SceneObject> kept(first);
    Step(2.3f);
    ASSERT_TRUE(kept) << "kept, not destroyed";
    EXPECT_FALSE(kept->activeInHierarchy());
    EXPECT_EQ(Game().GetCoins(), purse + 1);
    SceneObject* again = InstantiateReusable(coin, Vec3{1, 1, 0}, Quat::Identity());
    EXPECT_EQ(again, first) << "the kept copy is taken again";
    ASSERT_TRUE(again && again->activeInHierarchy());
    EXPECT_GT(again->id(), firstId) << "numbered as a new copy is";
    EXPECT_EQ(again->GetComponent<Rigidbody>()->velocity(), Vec3{}) << "at rest, as a new copy is";
    Step(2.3f);
    EXPECT_EQ(Game().GetCoins(), purse + 2);
    EXPECT_EQ(TraceOf("coin_spilled").size(), 2u);
    EXPECT_EQ(TraceOf("coin_cashed_in").size(), 2u);
}
