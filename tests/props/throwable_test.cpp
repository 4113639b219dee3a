// Props on the grab contract: the approach to the hand by squared distance, the throw's
// impulse and its transit layer, a blast that sends light and heavy props off alike, a chest
// that pays its coins once however it is taken, one coin a frame, 40 or 160 of them, each
// passing through everything for 0.5 s.

#include "props_fixture.h"

#include "characters/throwable_object.h"
#include "platform/physics/collider.h"
#include "props/coin.h"

namespace {

// Drives a thrown prop and a chest lid through the calls that take them: AttachTo, then Release or
// Drop, with ApplyExplosion and Activate besides. Prop builds a free body, Hand a bare object to
// carry it, and Chest a lid ready to pay out. Each test runs a frame between building a prop and
// acting on it, checks what the call does at once, then advances the world for the rest. The
// looping tests destroy prop and hand at the end of each case, because the next prop is built in
// the same place.
class ThrowableTest : public PropsTest {
protected:
    /// A free prop: its own body and box on the Grabable layer, at `at`, floating (no gravity).
    template <class T = ThrowableObject>
    T& Prop(Vec3 at, float mass = 1, float throwForce = 10) {
        SceneObject* o = world.CreateObject("Prop");
        o->SetLayer(kGrabableLayer);
        o->transform.SetPosition(at);
        o->AddComponent<BoxCollider>()->size = {0.4f, 0.4f, 0.4f};
        Rigidbody* body = o->AddComponent<Rigidbody>();
        body->mass = mass;
        body->useGravity = false;
        // The prop component goes on last, when the layer, box and body are already in place.
        T* prop = o->AddComponent<T>();
        prop->throwForce = throwForce;
        return *prop;
    }
    ChestLid& Chest() {
        ChestLid& lid = Prop<ChestLid>({0, 1, 0});
        // The coin template and the spawn point are both set before the frame below runs, so no
        // take can come before them.
        lid.coinToSpawn = CoinTemplate();
        lid.chestPosition = world.CreateObject("CoinPoint");
        Frames(1);
        return lid;
    }
    SceneObject* Hand(Vec3 at) {
        SceneObject* hand = world.CreateObject("Hand");
        hand->transform.SetPosition(at);
        return hand;
    }
};

TEST_F(ThrowableTest, APropApproachesTheHandByTheSquaredDistanceThenFollowsIt) {
    struct Case {
        float distance;
        float afterFirstStep;  // distance left by the step taken inside AttachTo
        bool atOnce;           // within 0.32 m it arrives without a step
    };
    // The step is the squared distance, cut off at the hand: from 0.8 m it covers 0.64 and leaves
    // 0.16; from 5 m, 25 would overshoot, so it ends on the hand. From 0.2 m no step is taken and
    // the gap stays 0.2, though the prop already counts as attached.
    for (Case c : {Case{5, 0, false}, Case{0.8f, 0.16f, false}, Case{0.2f, 0.2f, true}}) {
        SCOPED_TRACE(c.distance);
        ThrowableObject& prop = Prop({0, 1, 0});
        Frames(1);
        SceneObject* hand = Hand({c.distance, 1, 0});
        prop.AttachTo(hand);
        EXPECT_TRUE(prop.body()->isKinematic);
        // Measured before any frame runs, so only the step inside AttachTo shows.
        EXPECT_NEAR(Vec3::Distance(prop.transform().position(), hand->transform.position()), c.afterFirstStep, 1e-4f);
        EXPECT_EQ(prop.isAttached(), c.atOnce);
        EXPECT_EQ(prop.object().layer(), c.atOnce ? kGrabableLayer : kTransitLayer) << "in transit until it arrives";
        Frames(1);
        EXPECT_TRUE(prop.isAttached()) << "arrived at the next check";
        EXPECT_EQ(prop.object().layer(), kGrabableLayer);
        // Carried: it follows the hand wherever it goes.
        hand->transform.SetPosition({c.distance, 2, 3});
        Frames(2);
        EXPECT_NEAR(Vec3::Distance(prop.transform().position(), hand->transform.position()), 0, 1e-3f);
        world.DestroyImmediate(&prop.object());
        world.DestroyImmediate(hand);
    }
}

TEST_F(ThrowableTest, AThrowGivesThrowForceTimesTheDirectionAndPassesThroughFor0_09Seconds) {
    struct Case {
        Vec3 direction;
        Vec3 velocity;  // throwForce 10 on a 2 kg prop
    };
    // Velocity is force times direction over mass: 10 * 3 / 2 = 15 and 10 * 0.75 / 2 = 3.75. The
    // direction is not normalised, so a longer one throws harder. A zero direction gives no speed
    // but still counts as a throw and goes through the transit layer.
    for (Case c : {Case{{3, 0.75f, 0}, {15, 3.75f, 0}}, Case{{0, 0, 0}, {0, 0, 0}}}) {
        SCOPED_TRACE(c.direction.x);
        ThrowableObject& prop = Prop({0, 1, 0}, 2, 10);
        int grabs = 0, throws = 0;
        prop.onGrab.AddListener([&] { ++grabs; });
        prop.onThrow.AddListener([&] { ++throws; });
        Frames(1);
        SceneObject* hand = Hand({0, 1, 0});
        prop.AttachTo(hand);
        Frames(2);
        ASSERT_TRUE(prop.isAttached());
        prop.Release(c.direction);
        EXPECT_FALSE(prop.isAttached());
        EXPECT_FALSE(prop.body()->isKinematic);
        EXPECT_EQ(prop.object().layer(), kTransitLayer);
        EXPECT_NEAR(Vec3::Distance(prop.body()->velocity(), c.velocity), 0, 1e-3f) << "impulse (30, 7.5, 0) on 2 kg";
        Step(0.1f);
        EXPECT_EQ(prop.object().layer(), kGrabableLayer);
        EXPECT_EQ(grabs, 1);
        EXPECT_EQ(throws, 1);
        world.DestroyImmediate(&prop.object());
        world.DestroyImmediate(hand);
    }
}

TEST_F(ThrowableTest, ADropFallsWithoutImpulseAndABlastSendsLightAndHeavyPropsOffAlike) {
    ThrowableObject& prop = Prop({0, 1, 0});
    Frames(1);
    prop.AttachTo(Hand({0, 1, 0}));
    Frames(2);
    prop.Drop();
    EXPECT_FALSE(prop.isAttached());
    EXPECT_FALSE(prop.body()->isKinematic);
    EXPECT_EQ(prop.body()->velocity(), Vec3::Zero());
    // Unlike Release, a drop does not pass through the transit layer.
    EXPECT_EQ(prop.object().layer(), kGrabableLayer);

    // Both stand 2 m from the blast, so mass, 1 against 8, is the only difference that could
    // change their speed.
    ThrowableObject& light = Prop({2, 0, 0}, 1);
    ThrowableObject& heavy = Prop({0, 0, 2}, 8);
    Frames(1);
    light.ApplyExplosion({0, 0, 0}, 0.2f, 10);
    heavy.ApplyExplosion({0, 0, 0}, 0.2f, 10);
    const float v = light.body()->velocity().Length();
    EXPECT_GT(v, 1.0f);
    EXPECT_NEAR(heavy.body()->velocity().Length(), v, v * 1e-3f);
}

TEST_F(ThrowableTest, AChestPaysItsCoinsOnceOneAFrameWhicheverWayItIsTaken) {
    LoadMainForCoins();
    LoadLevelIndex(3);
    struct Case {
        const char* first;
        const char* second;
        int multiplier;
    };
    // The four rows cover every order of the two ways to take a chest; the second take comes while
    // coins are still leaving.
    for (Case c : {Case{"grab", "grab", 1}, Case{"psychic", "grab", 1}, Case{"grab", "psychic", 4},
                   Case{"psychic", "psychic", 4}}) {
        SCOPED_TRACE(testing::Message() << c.first << " then " << c.second << " x" << c.multiplier);
        CurrentLevel().coinsMultiplier = c.multiplier;
        ChestLid& lid = Chest();
        SceneObject* hand = Hand({0, 1.2f, 0});
        auto take = [&](const char* how) {
            // Compared as a std::string, since == on two char pointers would compare addresses.
            if (std::string(how) == "grab") lid.AttachTo(hand);
            else lid.Activate();
        };
        take(c.first);
        EXPECT_TRUE(lid.hasSpawnedCoins);
        EXPECT_EQ(lid.coinsSpawned(), 1) << "the first coin leaves at once";
        Frames(9);
        EXPECT_EQ(lid.coinsSpawned(), 10) << "one coin a frame";
        take(c.second);
        // Long enough for the largest payout: 10 coins are out, and the other 150 of 160 need 150
        // frames. A second payout would push the total past 40 times the multiplier.
        Frames(200);
        EXPECT_EQ(lid.coinsSpawned(), 40 * c.multiplier);
        world.DestroyImmediate(&lid.object());
        world.DestroyImmediate(hand);
        Frames(200);  // the coins cash in and go
    }
    // Eight takes over four chests leave one payout line per chest.
    EXPECT_EQ(TraceOf("chest_payout").size(), 4u);
}

TEST_F(ThrowableTest, AChestCoinPassesThroughEverythingForHalfASecond) {
    LoadMainForCoins();
    LoadLevelIndex(3);
    ChestLid& lid = Chest();
    // A single coin makes coins[0] below unambiguous; it leaves inside Activate, so no frame is
    // needed before looking for it.
    lid.numbeOfCoins = 1;
    lid.Activate();
    std::vector<Coin*> coins;
    world.FindAll(coins);
    ASSERT_EQ(coins.size(), 1u);
    Collider* collider = coins[0]->GetComponent<Collider>();
    EXPECT_FALSE(collider->enabled());
    // CoinTemplate's body weighs 0.1, so an upward impulse of 0.5 gives 5 m/s; the small margin
    // lets a coin at exactly that speed pass.
    EXPECT_GT(coins[0]->GetComponent<Rigidbody>()->velocity().y, 0.5f / 0.1f - 1e-3f) << "an upward impulse";
    // The two steps bracket the limit: 0.45 s is still short of 0.5, and 0.55 s is past it.
    Step(0.45f);
    EXPECT_FALSE(collider->enabled());
    Step(0.1f);
    EXPECT_TRUE(collider->enabled());
}

}  // namespace
