// Collision enter events: relative velocity, contact points, both sides, layer filtering.

#include "physics_fixture.h"

namespace {

class ContactTest : public PhysicsTest {};

TEST_F(ContactTest, FallingBodyLandsAndBothSidesHearOnce) {
    SceneObject* floor = Floor();
    auto* floorRec = floor->AddComponent<EventRecorder>();
    Rigidbody* ball = DynamicSphere("Ball", {0, 2, 0});
    auto* ballRec = ball->object().AddComponent<EventRecorder>();
    Step(100);
    ASSERT_EQ(ballRec->hits.size(), 1u);
    ASSERT_EQ(floorRec->hits.size(), 1u);
    const Collision& c = ballRec->hits[0];
    EXPECT_EQ(c.gameObject.get(), floor);
    EXPECT_EQ(c.rigidbody.get(), nullptr);
    ASSERT_FALSE(c.contacts.empty());
    EXPECT_NEAR(c.contacts[0].normal.y, 1.0f, 1e-3f);  // from the floor towards the ball
    EXPECT_NEAR(c.contacts[0].point.y, 0.0f, 0.02f);
    // The floor hears the ball: its object and body, the normal turned round.
    const Collision& f = floorRec->hits[0];
    EXPECT_EQ(f.gameObject.get(), &ball->object());
    EXPECT_EQ(f.rigidbody.get(), ball);
    EXPECT_NEAR(f.contacts[0].normal.y, -1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(f.relativeVelocity.y, -c.relativeVelocity.y);
    // At rest on the floor, top of the floor at 0.
    EXPECT_NEAR(ball->object().transform.position().y, 0.5f, 0.02f);
}

// The relative velocity is exactly the velocity of the other side minus this side's, as they
// were before the step, so speed thresholds compare exactly.
TEST_F(ContactTest, RelativeVelocityIsExactForSpeedThresholds) {
    struct Case {
        Vec3 velocity;
        bool passes;  // |v|² > 6
    } cases[] = {
        {{2, 1, 1}, false},       // |v|² = 6 exactly
        {{2.0025f, 1, 1}, true},  // |v|² = 6.01
        {{-1, -1, -2}, false},
    };
    for (const Case& k : cases) {
        World w;
        PhysicsWorld p(w);
        SceneObject* wall = w.CreateObject("Wall");
        wall->AddComponent<BoxCollider>()->size = {1, 1, 1};
        SceneObject* o = w.CreateObject("Mover");
        o->transform.SetPosition(Vec3{0, 0, 0} - k.velocity.Normalized() * 2.0f);
        o->AddComponent<SphereCollider>()->radius = 0.5f;
        auto* rb = o->AddComponent<Rigidbody>();
        rb->useGravity = false;
        auto* rec = o->AddComponent<EventRecorder>();
        w.Frame(0.02f);
        rb->SetVelocity(k.velocity);
        for (int i = 0; i < 60 && rec->hits.empty(); ++i) w.Frame(0.02f);
        ASSERT_EQ(rec->hits.size(), 1u);
        Vec3 v = rec->hits[0].relativeVelocity;
        EXPECT_EQ(v, -k.velocity);
        EXPECT_EQ(v.SqrLength() > 6.0f, k.passes) << v.SqrLength();
    }
}

TEST_F(ContactTest, KinematicMoverReportsItsSweepVelocity) {
    Rigidbody* target = DynamicBox("Target", {0, 0.5f, 0}, {1, 1, 1});
    target->useGravity = false;
    auto* rec = target->object().AddComponent<EventRecorder>();
    Rigidbody* mover = DynamicBox("Mover", {-2, 0.5f, 0}, {1, 1, 1});
    mover->isKinematic = true;
    Step();
    for (int i = 1; i <= 50 && rec->hits.empty(); ++i) {
        mover->MovePosition({-2 + 0.1f * static_cast<float>(i), 0.5f, 0});
        Step();
    }
    ASSERT_EQ(rec->hits.size(), 1u);
    EXPECT_NEAR(rec->hits[0].relativeVelocity.x, 5.0f, 1e-3f);  // 0.1 m per 0.02 s
    EXPECT_GT(target->velocity().x, 0.0f);                      // and it was pushed
}

TEST_F(ContactTest, IgnoredLayersPassThroughAndStayQuiet) {
    physics.SetLayersCollide(0, 21, false);
    Floor(0);
    Rigidbody* ghost = DynamicSphere("Ghost", {0, 1, 0}, 0.5f, 1, 21);
    auto* rec = ghost->object().AddComponent<EventRecorder>();
    Step(50);
    EXPECT_TRUE(rec->hits.empty());
    EXPECT_LT(ghost->object().transform.position().y, -1.0f);
}

// Layer 21 for 0.15 s after a throw, then 0: the body passes through the carrier while on 21
// and collides with it from the next step after the change.
TEST_F(ContactTest, LayerChangeMidFlightTakesEffectNextStep) {
    physics.SetLayersCollide(21, 0, false);
    SceneObject* carrier = StaticBox("Carrier", {0, 0, 0}, {1, 1, 1}, 0);
    auto* carrierRec = carrier->AddComponent<EventRecorder>();
    Rigidbody* thrown = DynamicSphere("Thrown", {0, 0, 0}, 0.2f, 1, 21);  // starts inside
    thrown->useGravity = false;
    auto* rec = thrown->object().AddComponent<EventRecorder>();
    Step();
    thrown->SetVelocity({0, 0, 1});
    Step(7);  // 0.14 s inside or at the edge: no contact while on 21
    EXPECT_TRUE(rec->hits.empty());
    EXPECT_NEAR(thrown->velocity().z, 1.0f, 1e-5f);
    // Still overlapping the carrier's face when it goes back to 0: now they meet.
    thrown->object().SetLayer(0);
    Step();
    EXPECT_EQ(rec->hits.size(), 1u);
    EXPECT_EQ(carrierRec->hits.size(), 1u);
}

TEST_F(ContactTest, CallbackDestroyingTheOtherSideIsSafe) {
    struct Destroyer final : Component {
        int calls = 0;
        void OnCollisionEnter(const Collision& c) override {
            ++calls;
            if (c.gameObject) world().DestroyImmediate(c.gameObject.get());
        }
    };
    Floor();
    std::vector<Destroyer*> ds;
    for (int i = 0; i < 3; ++i) {
        Rigidbody* b = DynamicSphere("B" + std::to_string(i), {static_cast<float>(i) * 0.9f, 0.6f, 0});
        ds.push_back(b->object().AddComponent<Destroyer>());
    }
    Step(30);
    // The first ball to hear destroys its partner; nothing crashes and the floor is gone.
    EXPECT_EQ(world.FindObject("Floor"), nullptr);
}

// An animated body that has been moved far from anything it could meet (an enemy's bone walking
// across an empty board) is still met wherever it now is: by a body thrown at it, by a trigger
// placed over it, by a ray and a sphere query on its layer. Its box in the broadphase is only
// put right when something nears it, so a stale box would miss each of these.
TEST_F(ContactTest, AnAnimatedBodyMovedFarFromEverythingIsStillMetWhereItIs) {
    enum class By { Thrown, Trigger, Ray, Sphere };
    auto meet = [](By by) {
        World w;
        PhysicsWorld p(w);
        World::Scope scope(w);
        SceneObject* o = w.CreateObject("Bone");
        o->transform.SetPosition({0, 1, 0});
        o->AddComponent<BoxCollider>()->size = {0.3f, 0.3f, 0.3f};
        auto* bone = o->AddComponent<Rigidbody>();
        bone->isKinematic = true;
        auto* heard = o->AddComponent<EventRecorder>();
        // Walked 6 m along x, a little every step, with nothing near.
        Vec3 at{0, 1, 0};
        auto walk = [&](int steps) {
            for (int i = 0; i < steps; ++i) {
                at.x += 0.05f;
                bone->MovePosition(at);
                w.Frame(0.02f);
            }
        };
        walk(120);
        switch (by) {
            case By::Thrown: {
                SceneObject* ball = w.CreateObject("Ball");
                ball->transform.SetPosition(at + Vec3{0, 0, 3});
                ball->AddComponent<SphereCollider>()->radius = 0.2f;
                auto* rb = ball->AddComponent<Rigidbody>();
                rb->useGravity = false;
                w.Frame(0.02f);
                rb->SetVelocity({0, 0, -6});
                for (int i = 0; i < 60 && heard->hits.empty(); ++i) w.Frame(0.02f);  // it stands still a moment
                ASSERT_EQ(heard->hits.size(), 1u);
                EXPECT_EQ(heard->hits[0].gameObject.get(), ball);
                break;
            }
            case By::Trigger: {
                SceneObject* zone = w.CreateObject("Zone");
                zone->transform.SetPosition({-3, 1, 0});
                auto* box = zone->AddComponent<BoxCollider>();
                box->size = {1, 1, 1};
                box->isTrigger = true;
                auto* inside = zone->AddComponent<EventRecorder>();
                walk(1);
                zone->transform.SetPosition(at);
                walk(1);  // heard in the step the trigger is placed over it
                ASSERT_EQ(inside->entered.size(), 1u);
                EXPECT_EQ(&inside->entered[0]->object(), o);
                break;
            }
            case By::Ray: {
                RaycastHit hit;
                ASSERT_TRUE(Physics::Raycast(at + Vec3{0, 3, 0}, {0, -1, 0}, hit, 10, 1u));
                EXPECT_EQ(&hit.collider->object(), o);
                EXPECT_NEAR(hit.point.y, 1.15f, 1e-3f);
                break;
            }
            case By::Sphere: {
                const auto found = Physics::OverlapSphere(at, 0.1f, 1u);
                ASSERT_EQ(found.size(), 1u);
                EXPECT_EQ(&found[0]->object(), o);
                EXPECT_TRUE(Physics::OverlapSphere({0, 1, 0}, 0.5f, 1u).empty());  // not where it was
                break;
            }
        }
    };
    for (By by : {By::Thrown, By::Trigger, By::Ray, By::Sphere}) {
        SCOPED_TRACE(static_cast<int>(by));
        meet(by);
    }
}

}  // namespace
