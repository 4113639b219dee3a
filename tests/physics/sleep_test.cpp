// Sleeping: bodies at rest fall asleep and stay exactly where they are; whatever acts on a
// sleeping body, or on what it rests on, wakes it; and runs with sleepers repeat bit for bit.

#include <cstring>
#include <functional>

#include "physics_fixture.h"

namespace {

// Each test builds a small scene, steps it until the bodies under test are asleep, then acts once
// or a few times and reads IsSleeping and the pose to see the effect. Tests on the fixture share
// its world through Floor, DynamicBox and Step. The two table tests and the determinism test build
// their own World and PhysicsWorld and call Frame with 0.02 s, so no case inherits bodies or layer
// rules from another. Settling has to come first: acting on a body that is still awake would make
// a wake check pass without proving anything.
class SleepTest : public PhysicsTest {
protected:
    /// Steps until every body given is asleep; false when that takes longer than `limit` steps.
    bool StepUntilAsleep(std::initializer_list<Rigidbody*> bodies, int limit = 400) {
        // The check comes before the step, so bodies already asleep cost no step, and an empty
        // list returns true at once. Nothing is checked after the last step, so a body that falls
        // asleep exactly in step `limit` still gives false.
        for (int i = 0; i < limit; ++i) {
            bool all = true;
            for (Rigidbody* b : bodies) all = all && b->IsSleeping();
            if (all) return true;
            Step();
        }
        return false;
    }
};

TEST_F(SleepTest, ABodyAtRestFallsAsleepAndStaysExactlyWhereItIs) {
    Floor();
    // The box is 1 high and its centre starts at 0.6, so its underside is 0.1 above the floor. It
    // has to land before it can rest, with its centre near 0.5.
    Rigidbody* box = DynamicBox("Box", {0, 0.6f, 0}, {1, 1, 1});
    Rigidbody* awake = DynamicBox("Awake", {3, 0.6f, 0}, {1, 1, 1});
    awake->sleepThreshold = 0;
    Step(30);
    EXPECT_FALSE(box->IsSleeping());  // it has not been still for long enough yet
    ASSERT_TRUE(StepUntilAsleep({box}));
    EXPECT_NEAR(box->object().transform.position().y, 0.5f, 0.01f);
    EXPECT_EQ(box->velocity(), Vec3{});
    Vec3 p = box->object().transform.position();
    Quat q = box->object().transform.rotation();
    Step(200);
    EXPECT_TRUE(box->IsSleeping());
    Vec3 p2 = box->object().transform.position();
    // Comparing bytes is stricter than comparing floats: a drift in the last bit, or 0 turning
    // into -0, fails here. A sleeper has to be skipped by the step, not merely moved very little.
    EXPECT_EQ(std::memcmp(&p, &p2, sizeof p), 0);
    Quat q2 = box->object().transform.rotation();
    EXPECT_EQ(std::memcmp(&q, &q2, sizeof q), 0);
    // A threshold of 0 keeps a body awake however still it is.
    EXPECT_FALSE(awake->IsSleeping());
}

TEST_F(SleepTest, WakingDoesNotReportTheContactItSleptInAgain) {
    Floor();
    Rigidbody* box = DynamicBox("Box", {0, 0.6f, 0}, {1, 1, 1});
    auto* rec = box->object().AddComponent<EventRecorder>();
    ASSERT_TRUE(StepUntilAsleep({box}));
    // The landing has already been recorded by now, so the test compares against this count rather
    // than a fixed number. Forgetting the touching pair on sleep would make the forced wake look
    // like a fresh hit.
    size_t hits = rec->hits.size();
    box->WakeUp();
    Step(20);
    EXPECT_EQ(rec->hits.size(), hits);
}

// A box asleep on a floor, and what wakes it. Each case acts once, after everything in its
// scene has fallen asleep, and watches the box for a number of steps.
TEST_F(SleepTest, WhatActsOnASleepingBodyWakesIt) {
    // `world` must stay declared above `physics`, which is constructed from it. Members are
    // destroyed in reverse order, so the physics goes first. The pointers are borrowed from
    // objects the world owns, and `floor` must not be used after the case that destroys it.
    struct Scene {
        World world;
        PhysicsWorld physics{world};
        SceneObject* floor = nullptr;
        Rigidbody* box = nullptr;
        Rigidbody* other = nullptr;    // a second body at rest beside the box
        Rigidbody* pusher = nullptr;   // a kinematic body at rest beside the box
        BoxCollider* spare = nullptr;  // a disabled second collider of the box
    };
    struct Case {
        const char* what;
        std::function<void(Scene&)> act;
        // This is the length of the watch. Direct changes must wake the box within one step, while
        // cases that need a fall or an approach get more.
        int steps;
        bool moves;  // the box must also have moved by the end
    };
    const Case cases[] = {
        {"velocity",
         [](Scene& s) {
             s.box->SetVelocity({1, 0, 0});
         },
         1, true},
        {"angular velocity",
         [](Scene& s) {
             // The box turns on the spot, so the rotation half of the movement check has to catch
             // this one: 3 rad/s over 0.02 s is about 3.4 degrees before friction, against a limit
             // of 0.1.
             s.box->SetAngularVelocity({0, 3, 0});
         },
         1, true},
        {"impulse",
         [](Scene& s) {
             s.box->AddForce({0, 5, 0}, ForceMode::Impulse);
         },
         1, true},
        {"force",
         [](Scene& s) {
             s.box->AddForce({0, 500, 0});
         },
         1, true},
        {"torque",
         [](Scene& s) {
             s.box->AddTorque({0, 2, 0}, ForceMode::Impulse);
         },
         1, true},
        {"explosion",
         [](Scene& s) {
             // The blast is centred 1.5 below the centre of the resting box, well within the
             // radius of 5, so it pushes the box up and off the floor.
             s.box->AddExplosionForce(40, {0, -1, 0}, 5, 0, ForceMode::Impulse);
         },
         1, true},
        {"MovePosition",
         [](Scene& s) {
             s.box->MovePosition({0, 1.5f, 0});
         },
         2, true},
        {"MoveRotation", [](Scene& s) { s.box->MoveRotation(Quat::Euler(0, 30, 0)); }, 1, true},
        {"teleport",
         [](Scene& s) {
             // Setting the position already satisfies the movement check, so the real test in this
             // case is whether the box wakes.
             s.box->transform().SetPosition({0, 2, 0});
         },
         3, true},
        {"kinematic", [](Scene& s) { s.box->isKinematic = true; }, 1, false},
        {"mass", [](Scene& s) { s.box->mass = 4; }, 1, false},
        {"gravity off", [](Scene& s) { s.box->useGravity = false; }, 1, false},
        {"frozen axes", [](Scene& s) { s.box->constraints = kFreezeRotation; }, 1, false},
        {"layer", [](Scene& s) { s.box->object().SetLayer(3); }, 10, true},  // 3 passes through the floor
        {"collider enabled", [](Scene& s) { s.spare->SetEnabled(true); }, 1, false},
        {"WakeUp", [](Scene& s) { s.box->WakeUp(); }, 1, false},
        {"world gravity",
         [](Scene& s) {
             // Gravity now points up, so the box must leave the floor. Five steps are 0.1 s, which
             // gives a rise of roughly 0.025.
             s.physics.SetGravity({0, 5, 0});
         },
         5, true},
        {"joint",
         [](Scene& s) {
             auto* j = s.box->object().AddComponent<CharacterJoint>();
             j->connectedBody = s.other;
         },
         1, false},
        {"floor destroyed", [](Scene& s) { s.world.Destroy(s.floor); }, 10, true},
        {"floor moved",
         [](Scene& s) {
             // The top of the floor drops from 0 to -1 and leaves the box hanging. Nothing is done
             // to the box itself, so the wake has to come from the change to its support.
             s.floor->transform.SetPosition({0, -1.5f, 0});
         },
         10, true},
        {"floor layer", [](Scene& s) { s.floor->SetLayer(3); }, 10, true},
        {"hit",
         [](Scene& s) {
             // The ball's front starts at -1.8 and the box's face is at -0.5. At 10 m/s that gap
             // of 1.3 takes 0.13 s, so contact comes around the seventh of the 20 steps. Without
             // gravity the ball stays level with the box's centre.
             Rigidbody* ball = s.world.CreateObject("Ball")->AddComponent<Rigidbody>();
             ball->object().AddComponent<SphereCollider>()->radius = 0.2f;
             ball->transform().SetPosition({-2, 0.5f, 0});
             ball->useGravity = false;
             ball->SetVelocity({10, 0, 0});
         },
         20, true},
        {"kinematic push",
         [](Scene& s) {
             // At 0.6 the pusher reaches from 0.35 to 0.85, which is 0.15 into the box whose side
             // is at 0.5. Resolving that overlap is what shifts the box.
             s.pusher->transform().SetPosition({0.6f, 0.5f, 0});
         },
         2, true},
    };
    for (const Case& k : cases) {
        Scene s;
        // Layers 0 and 3 ignore each other, so moving either the box or the floor to layer 3 takes
        // the support away.
        s.physics.SetLayersCollide(0, 3, false);
        s.floor = s.world.CreateObject("Floor");
        s.floor->transform.SetPosition({0, -0.5f, 0});
        s.floor->AddComponent<BoxCollider>()->size = {20, 1, 20};
        SceneObject* b = s.world.CreateObject("Box");
        b->transform.SetPosition({0, 0.55f, 0});
        b->AddComponent<BoxCollider>()->size = {1, 1, 1};
        s.spare = b->AddComponent<BoxCollider>();
        s.spare->size = {0.2f, 0.2f, 0.2f};
        // The spare collider would sit just on top of the box, from 0.5 to 0.7 above its centre,
        // so enabling it changes the body's shape without bringing it into contact with anything
        // else.
        s.spare->center = {0, 0.6f, 0};
        s.spare->SetEnabled(false);
        s.box = b->AddComponent<Rigidbody>();
        SceneObject* o = s.world.CreateObject("Other");
        o->transform.SetPosition({0, 0.55f, 3});
        o->AddComponent<BoxCollider>()->size = {1, 1, 1};
        s.other = o->AddComponent<Rigidbody>();
        SceneObject* p = s.world.CreateObject("Pusher");
        p->transform.SetPosition({2, 0.5f, 0});
        p->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
        s.pusher = p->AddComponent<Rigidbody>();
        s.pusher->isKinematic = true;
        int settle = 0;
        // `settle` counts up only while something is still awake, and the cap of 400 frames keeps
        // a body that never sleeps from hanging the test. The assertion below then ends the whole
        // test, including the remaining cases.
        while (!(s.box->IsSleeping() && s.other->IsSleeping() && s.pusher->IsSleeping()) && settle++ < 400)
            s.world.Frame(0.02f);
        ASSERT_TRUE(s.box->IsSleeping() && s.other->IsSleeping() && s.pusher->IsSleeping()) << k.what;
        // The pose is taken before the action, so a change of position made by the action itself
        // counts as movement.
        Vec3 p0 = s.box->transform().position();
        Quat q0 = s.box->transform().rotation();
        k.act(s);
        bool woke = false;
        for (int i = 0; i < k.steps; ++i) {
            s.world.Frame(0.02f);
            // Waking is remembered across the watch, so a box that wakes and dozes off again
            // before the last step still passes.
            woke = woke || !s.box->IsSleeping();
        }
        EXPECT_TRUE(woke) << k.what;
        if (k.moves) {
            bool moved = Vec3::Distance(s.box->transform().position(), p0) > 1e-3f ||
                         Quat::Angle(s.box->transform().rotation(), q0) > 0.1f;
            EXPECT_TRUE(moved) << k.what;
        }
    }
}

TEST_F(SleepTest, WhatHappensElsewhereLeavesASleeperAlone) {
    Floor();
    Rigidbody* box = DynamicBox("Box", {0, 0.55f, 0}, {1, 1, 1});
    ASSERT_TRUE(StepUntilAsleep({box}));
    // A ball rolling by at a distance, a static wall moved far away, a body woken elsewhere.
    Rigidbody* ball = DynamicSphere("Ball", {-5, 0.5f, 4}, 0.5f);
    // Over the 61 steps below the ball travels at most 4.88 along x and stays near z = 4. Its edge
    // remains about 3 away from the box, so they never touch.
    ball->SetVelocity({4, 0, 0});
    SceneObject* wall = StaticBox("Wall", {6, 1, 6}, {1, 2, 1});
    // One step runs with the wall in its first place, so the later move is a change to a collider
    // the physics has already stepped with.
    Step();
    wall->transform.SetPosition({6, 1, 8});
    Step(60);
    EXPECT_TRUE(box->IsSleeping());
}

TEST_F(SleepTest, ASleeperInsideATriggerStaysInsideUntilOneOfThemMoves) {
    Floor();
    SceneObject* zone = StaticBox("Zone", {0, 1, 0}, {4, 2, 4});
    // The flag is set before the first step, so the box never meets the zone as a solid. The zone
    // spans heights 0 to 2 and the box starts inside it.
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    auto* heard = zone->AddComponent<EventRecorder>();
    Rigidbody* box = DynamicBox("Box", {0, 0.55f, 0}, {1, 1, 1});
    ASSERT_TRUE(StepUntilAsleep({box}));
    ASSERT_EQ(heard->entered.size(), 1u);
    Step(20);
    EXPECT_EQ(heard->entered.size(), 1u);
    // The trigger goes away and comes back: the sleeper enters again, once.
    zone->transform.SetPosition({10, 1, 0});
    // This step lets the physics see the zone away from the box. Moving it out and back between
    // two steps would leave nothing to notice, and no second entry.
    Step();
    zone->transform.SetPosition({0, 1, 0});
    Step(5);
    EXPECT_EQ(heard->entered.size(), 2u);
    EXPECT_TRUE(box->IsSleeping());
}

// Round shapes roll on for ever without rolling friction, and so never sleep; a little of it
// brings them to rest.
TEST_F(SleepTest, RollingFrictionBringsARollingCapsuleToRest) {
    struct Case {
        float rollingFriction;
        bool rests;
    } cases[] = {{0, false}, {0.01f, true}};
    for (const Case& k : cases) {
        World w;
        PhysicsWorld p(w);
        SceneObject* floor = w.CreateObject("Floor");
        floor->transform.SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->size = {100, 1, 100};
        SceneObject* o = w.CreateObject("Log");
        o->transform.SetPosition({0, 0.2f, 0});
        auto* c = o->AddComponent<CapsuleCollider>();
        c->radius = 0.2f;
        c->height = 1;
        // Direction 0 lays the capsule along x, the same axis as the spin set below, so it rolls
        // sideways along z instead of tumbling end over end.
        c->direction = 0;
        c->rollingFriction = k.rollingFriction;
        auto* rb = o->AddComponent<Rigidbody>();
        rb->SetAngularVelocity({4, 0, 0});
        for (int i = 0; i < 400; ++i) w.Frame(0.02f);
        EXPECT_EQ(rb->IsSleeping(), k.rests) << k.rollingFriction;
        if (!k.rests) {
            // Being awake is not enough here: the log must still be turning after 400 frames, or 8
            // s.
            EXPECT_GT(rb->angularVelocity().Length(), 0.5f);
        }
    }
}

// Same inputs, same poses bit for bit, with bodies falling asleep and woken by an impulse, a
// teleport, a kinematic sweep and a hit: two worlds stepped side by side.
TEST(PhysicsDeterminism, SleepersWokenByImpulseTeleportSweepAndHitMatchBitForBit) {
    struct Scene {
        World world;
        PhysicsWorld physics{world};
        std::vector<Rigidbody*> bodies;
        Rigidbody* paddle = nullptr;
        Rigidbody* ball = nullptr;
        Scene() {
            SceneObject* floor = world.CreateObject("Floor");
            floor->transform.SetPosition({0, -0.5f, 0});
            floor->AddComponent<BoxCollider>()->size = {40, 1, 40};
            for (int i = 0; i < 24; ++i) {
                SceneObject* o = world.CreateObject("B");
                // The grid has six columns along x from -3 to 3 and four rows along z from -2 to
                // 1.6. The spacing of 1.2 exceeds the longest diagonal of these shapes, about
                // 0.73, so no bodies start overlapped.
                o->transform.SetPosition({1.2f * static_cast<float>(i % 6) - 3, 0.6f + 0.2f * static_cast<float>(i % 4),
                                          1.2f * static_cast<float>(i / 6) - 2});
                o->transform.SetRotation(Quat::Euler(static_cast<float>(i) * 7, static_cast<float>(i) * 13, 0));
                if (i % 3 == 0) o->AddComponent<BoxCollider>()->size = {0.5f, 0.3f, 0.4f};
                else if (i % 3 == 1) o->AddComponent<SphereCollider>()->radius = 0.25f;
                else o->AddComponent<BoxCollider>()->size = {0.3f, 0.6f, 0.3f};
                auto* rb = o->AddComponent<Rigidbody>();
                rb->mass = 1 + static_cast<float>(i % 4);
                // Drag damps the spin of the spheres, which could otherwise keep rolling. The test
                // needs all 24 bodies asleep before the first action.
                rb->angularDrag = 2;
                bodies.push_back(rb);
            }
            SceneObject* p = world.CreateObject("Paddle");
            p->transform.SetPosition({-6, 0.4f, -2});
            p->AddComponent<BoxCollider>()->size = {0.3f, 0.8f, 1.5f};
            paddle = p->AddComponent<Rigidbody>();
            paddle->isKinematic = true;
        }
        int Sleepers() const {
            int n = 0;
            for (Rigidbody* b : bodies) n += b->IsSleeping() ? 1 : 0;
            return n;
        }
        void Act(int step) {
            // Body 3 has mass 4, so this impulse changes its velocity by 1.5 upward and 0.5 along
            // z.
            if (step == 300) bodies[3]->AddForce({0, 6, 2}, ForceMode::Impulse);
            if (step == 320) bodies[10]->transform().SetPosition({0.1f, 2.5f, 0.3f});
            // The paddle advances 0.2 per step, 10 m/s, and ends at 5.8. Its width covers z from
            // -2.75 to -1.25, which is the line of the first row.
            if (step >= 340 && step < 400) paddle->MovePosition({-6 + 0.2f * static_cast<float>(step - 340), 0.4f, -2});
            if (step == 420) {
                SceneObject* o = world.CreateObject("Ball");
                o->transform.SetPosition({6, 0.3f, 1.6f});
                o->AddComponent<SphereCollider>()->radius = 0.3f;
                // The ball runs along the last row at z = 1.6. It is not added to `bodies`, so
                // neither the pose comparison nor Sleepers includes it.
                ball = o->AddComponent<Rigidbody>();
                ball->mass = 3;
                ball->SetVelocity({-8, 0, 0});
            }
        }
    };
    Scene a, b;
    int asleepBeforeActing = 0;
    bool impulseWoke = false, teleportWoke = false;
    for (int step = 0; step < 900; ++step) {
        if (step == 299) asleepBeforeActing = a.Sleepers();
        // Both worlds get the same action before either advances, so it takes effect in this
        // step's frame and the wake checks below can read the result at once.
        a.Act(step);
        b.Act(step);
        a.world.Frame(0.02f);
        b.world.Frame(0.02f);
        if (step == 300) impulseWoke = !a.bodies[3]->IsSleeping();
        if (step == 320) teleportWoke = !a.bodies[10]->IsSleeping();
        for (size_t i = 0; i < a.bodies.size(); ++i) {
            Vec3 pa = a.bodies[i]->transform().position(), pb = b.bodies[i]->transform().position();
            Quat qa = a.bodies[i]->transform().rotation(), qb = b.bodies[i]->transform().rotation();
            ASSERT_EQ(std::memcmp(&pa, &pb, sizeof pa), 0) << "step " << step << " body " << i;
            ASSERT_EQ(std::memcmp(&qa, &qb, sizeof qa), 0) << "step " << step << " body " << i;
            // A differing sleep state can hide behind equal poses and only show many steps later,
            // so it is compared in every step as well.
            ASSERT_EQ(a.bodies[i]->IsSleeping(), b.bodies[i]->IsSleeping()) << "step " << step << " body " << i;
        }
    }
    EXPECT_EQ(asleepBeforeActing, 24);
    EXPECT_TRUE(impulseWoke);
    EXPECT_TRUE(teleportWoke);
    // The sweep and the ball moved bodies that had been asleep, and the pile settled again.
    EXPECT_GT(a.Sleepers(), 12);
}

}  // namespace
