// The psychic field on the real level 1 (the psychic bonus granted at its start): what it
// captures and how high, the bob, an object captured once, a chest paying on capture, the
// send-off impulse, the field opened by a finger held across the start, and nothing done in
// the main menu.

#include "characters/psychic_power.h"
#include "characters/throwable_object.h"
#include "fight_fixture.h"
#include "flow/game_manager.h"
#include "platform/physics/capsule_collider.h"

namespace {

class PsychicTest : public FightTest {
protected:
    PsychicPower* field = nullptr;

    /// Level 1 with the psychic bonus, still in its main menu.
    void BeginPsychic() {
        Begin(LevelPlay::Options().Bonus(LevelBonus::Psychic));
        std::vector<PsychicPower*> all;
        play->world().FindAll(all, true);
        ASSERT_EQ(all.size(), 1u);
        field = all[0];
        ASSERT_TRUE(field->object().activeInHierarchy());
    }
    /// A free 1 kg prop at `at` (floating), with `throwForce`.
    ThrowableObject& Prop(Vec3 at, float throwForce = 5) {
        World::Scope scope(play->world());
        SceneObject* o = play->world().CreateObject("TestProp");
        o->SetLayer(kGrabableLayer);
        o->transform.SetPosition(at);
        o->AddComponent<BoxCollider>()->size = {0.3f, 0.3f, 0.3f};
        Rigidbody* body = o->AddComponent<Rigidbody>();
        body->useGravity = false;
        auto* prop = o->AddComponent<ThrowableObject>();
        prop->throwForce = throwForce;
        return *prop;
    }
    /// The field's trigger reports `c` entering.
    void Enters(Collider& c) {
        World::Scope scope(play->world());
        field->OnTriggerEnter(c);
    }
    size_t Held() const { return field->held().size(); }
    SceneObject& PointOf(const Grabable& g) {
        for (size_t i = 0; i < field->held().size(); ++i)
            if (field->held()[i].get() == &g) return *field->points()[i];
        ADD_FAILURE() << "not held";
        return *field->points().front();
    }
};

TEST_F(PsychicTest, ALyingEnemyIsLiftedTo1_3AndBobsAboveItAnObjectAt3IsHeldAt3) {
    BeginPsychic();
    Enemy& enemy = *Enemies(0).front();
    const Vec3 f = field->transform().position();
    Place(enemy, f + Vec3{2, 0.2f - enemy.standHeight - f.y, 0}, 0);  // its body lies at height 0.2
    play->Frame();
    ThrowableObject& high = Prop(f + Vec3{-2, 3 - f.y, 0});
    Enters(*enemy.collisionCollider);
    Enters(*high.GetComponent<Collider>());
    ASSERT_EQ(Held(), 2u);
    EXPECT_EQ(enemy.state.get(), State::Attached);
    EXPECT_TRUE(enemy.body()->isKinematic);
    EXPECT_FALSE(enemy.collisionCollider->enabled()) << "its own collider is off while held";
    EXPECT_NEAR(PointOf(enemy).transform.position().y, 1.3f, 1e-4f);
    EXPECT_NEAR(PointOf(high).transform.position().y, 3.0f, 1e-4f) << "held at 3, not lowered";
    play->Frames(2);
    EXPECT_NEAR(enemy.transform().position().y, PointOf(enemy).transform.position().y, 0.05f) << "on its point";
    // The bob swings the point up from where it was caught, and never below.
    float lowest = 10, highest = 0;
    for (int i = 0; i < 150; ++i) {
        play->Frame();
        const float y = PointOf(enemy).transform.position().y;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
    }
    EXPECT_GE(lowest, 1.3f - 1e-3f);
    EXPECT_GT(highest, 1.4f);
}

TEST_F(PsychicTest, AnObjectIsCapturedOnceAndAChestPaysOnCaptureAndOnceOnly) {
    BeginPsychic();
    Enemy& enemy = *Enemies(0).front();
    Collider* grabTrigger = nullptr;
    for (Collider* c : std::vector<Collider*>{enemy.GetComponent<BoxCollider>(), enemy.collisionCollider.get()})
        if (c) {
            Enters(*c);
            grabTrigger = c;
        }
    Enters(*grabTrigger);
    EXPECT_EQ(Held(), 1u) << "through a second collider or a second entry: held once";
    EXPECT_EQ(field->points().size(), 1u);

    std::vector<ChestLid*> lids;
    play->world().FindAll(lids);
    ASSERT_FALSE(lids.empty());
    ChestLid& lid = *lids.front();
    Enters(*lid.GetComponent<Collider>());
    EXPECT_TRUE(lid.hasSpawnedCoins) << "pays at once on capture";
    EXPECT_EQ(Held(), 2u);
    EXPECT_FALSE(lid.isAttached()) << "pulled, not attached";
    play->Frames(60);
    {
        World::Scope scope(play->world());
        lid.AttachTo(player().hand());
    }
    play->Frames(60);
    EXPECT_EQ(lid.coinsSpawned(), 40);
    play->End();
    EXPECT_EQ(Trace("chest_payout").size(), 1u);
    EXPECT_EQ(Trace("chest_payout")[0]["by"], "psychic");
}

TEST_F(PsychicTest, TheSendOffIsSendForceTimesThrowForceStraightAwayFromTheField) {
    BeginPsychic();
    field->sendForce = 2;
    const Vec3 f = field->transform().position();
    ThrowableObject& ahead = Prop(f + Vec3{0, 0, 4});
    Enters(*ahead.GetComponent<Collider>());
    // A finger held across the tap that starts the game opens the field at the start.
    play->Press({100, 100});
    play->Frame();
    EXPECT_FALSE(field->isOpen()) << "nothing in the main menu";
    {
        World::Scope scope(play->world());
        GameManager::Instance->GameStarted();
    }
    EXPECT_TRUE(field->isOpen());
    play->Frame();
    const Vec3 from = ahead.transform().position();
    const Vec3 centre = field->transform().position();
    play->Release();
    play->Frame();
    EXPECT_FALSE(field->isOpen());
    const Vec3 v = ahead.body()->velocity();
    EXPECT_NEAR(v.Length(), 10.0f, 0.05f) << "2 x 5 on 1 kg";
    // Away from the field, as it stood a frame before (the bob has moved it a little since).
    EXPECT_GT(Vec3::Dot(v.Normalized(), (from - centre).Normalized()), 0.99f);
    EXPECT_GT(v.z, 9.5f) << "it was ahead of the field";
}

TEST_F(PsychicTest, InTheMainMenuNeitherPressesNorReleasesDoAnything) {
    BeginPsychic();
    // A finger held on the menu's gear, then taps on it (a tap elsewhere would start the game:
    // the whole screen is the start control).
    play->Press({50, 790});
    play->Frames(10);
    EXPECT_FALSE(field->isOpen());
    play->Release();
    play->Frame();
    for (int i = 0; i < 3; ++i) {
        play->Tap({50, 790});
        EXPECT_FALSE(field->isOpen());
    }
    EXPECT_EQ(GameManager::Instance->state, GameManager::State::MainMenu);
    play->End();
    EXPECT_TRUE(Trace("psychic_open").empty());
    EXPECT_TRUE(Trace("psychic_burst").empty());
}

TEST(PsychicSendOff, GoesStraightAwayFromTheCentreAndNowhereFromTheCentreItself) {
    const struct {
        Vec3 object;
        Vec3 expected;
    } cases[] = {{{0, 0, 4}, {0, 0, 1}},
                 {{3, 0, 4}, {0.6f, 0, 0.8f}},
                 {{0, 0, 0}, {0, 0, 0}},
                 {{0, 0.000009f, 0}, {0, 0, 0}},
                 {{0, 0.0001f, 0}, {0, 1, 0}}};
    for (const auto& c : cases) {
        const Vec3 centre{1, 1, 1};
        const Vec3 d = SendOffDirection(centre + c.object, centre);
        EXPECT_NEAR(Vec3::Distance(d, c.expected), 0, 1e-4f) << c.object.x << " " << c.object.y << " " << c.object.z;
    }
}

}  // namespace
