// Rigid bodies: the explosion impulse against the worked-out answer, force modes, kinematic
// moves landing at the next step, switching kinematic, frozen axes, determinism.

#include <cstring>

#include "physics_fixture.h"

namespace {

class BodyTest : public PhysicsTest {};

// Unit mass, no gravity: the velocity change equals the impulse.
TEST_F(BodyTest, ExplosionImpulseMatchesTheAnalyticAnswer) {
    struct Case {
        const char* what;
        Vec3 centre;
        float radius, upwards;
        Vec3 expected;  // Δv for a body at (0, 0, 0) of mass 2 and strength 10
    } cases[] = {
        {"inside: a quarter of the way out", {-1, 0, 0}, 4, 0, Vec3{1, 0, 0} * (10 * 0.75f / 2)},
        {"at the radius: nothing", {-4, 0, 0}, 4, 0, {}},
        {"beyond the radius: nothing", {-5, 0, 0}, 4, 0, {}},
        {"radius 0: no fall-off", {-5, 0, 0}, 0, 0, Vec3{1, 0, 0} * (10 / 2.0f)},
        // The centre lowered by 1: push along (1, 1, 0)/√2, fall-off from the true centre.
        {"upward modifier tilts the push", {-1, 0, 0}, 2, 1, Vec3{1, 1, 0}.Normalized() * (10 * 0.5f / 2)},
    };
    for (const Case& k : cases) {
        World w;
        PhysicsWorld p(w);
        SceneObject* o = w.CreateObject("Body");
        o->AddComponent<SphereCollider>()->radius = 0.25f;
        auto* rb = o->AddComponent<Rigidbody>();
        rb->mass = 2;
        rb->useGravity = false;
        w.Frame(0.02f);
        rb->AddExplosionForce(10, k.centre, k.radius, k.upwards, ForceMode::Impulse);
        Vec3 v = rb->velocity();
        EXPECT_NEAR(v.x, k.expected.x, 1e-5f) << k.what;
        EXPECT_NEAR(v.y, k.expected.y, 1e-5f) << k.what;
        EXPECT_NEAR(v.z, k.expected.z, 1e-5f) << k.what;
        // The push moves the body over the next step by exactly v × dt.
        w.Frame(0.02f);
        EXPECT_NEAR(o->transform.position().x, k.expected.x * 0.02f, 1e-5f) << k.what;
    }
}

TEST_F(BodyTest, ForceModesChangeVelocityAsDocumented) {
    struct Case {
        ForceMode mode;
        float dv;  // for 4 units along x on a 2 kg body, after one step
    } cases[] = {
        {ForceMode::Force, 4.0f / 2 * 0.02f},
        {ForceMode::Acceleration, 4.0f * 0.02f},
        {ForceMode::Impulse, 4.0f / 2},
        {ForceMode::VelocityChange, 4.0f},
    };
    for (const Case& k : cases) {
        World w;
        PhysicsWorld p(w);
        SceneObject* o = w.CreateObject("Body");
        o->AddComponent<SphereCollider>();
        auto* rb = o->AddComponent<Rigidbody>();
        rb->mass = 2;
        rb->useGravity = false;
        w.Frame(0.02f);
        rb->AddForce({4, 0, 0}, k.mode);
        w.Frame(0.02f);
        EXPECT_NEAR(rb->velocity().x, k.dv, 1e-5f) << static_cast<int>(k.mode);
    }
}

TEST_F(BodyTest, KinematicMovesLandAtTheNextStep) {
    // Moves made in a frame update: the object stays put until the next physics step.
    struct Mover final : Component {
        Rigidbody* rb = nullptr;
        Vec3 target;
        Quat turn;
        bool go = false;
        void Update() override {
            if (!go) return;
            rb->MovePosition(target);
            rb->MoveRotation(turn);
            go = false;
        }
    };
    Rigidbody* rb = DynamicBox("Kinematic", {0, 1, 0}, {1, 1, 1});
    rb->isKinematic = true;
    auto* m = rb->object().AddComponent<Mover>();
    m->rb = rb;
    m->target = {3, 1, -2};
    m->turn = Quat::Euler(0, 90, 0);
    Step();
    m->go = true;
    Step();  // the move is made in this frame's Update, after its physics step
    EXPECT_EQ(rb->object().transform.position(), (Vec3{0, 1, 0}));
    Step();
    EXPECT_EQ(rb->object().transform.position(), m->target);
    EXPECT_LT(Quat::Angle(rb->object().transform.rotation(), m->turn), 0.01f);
    EXPECT_EQ(rb->position(), m->target);
    // Gravity does not move a kinematic body.
    Step(10);
    EXPECT_EQ(rb->object().transform.position(), m->target);
}

// Kinematic bodies under a simulated one (a character's animated bones under its falling
// root), down to a grandchild, are carried along: each step they start where their objects
// were left by the parent's last step.
TEST_F(BodyTest, KinematicBodiesFollowTheSimulatedBodyTheyHangFrom) {
    Rigidbody* root = DynamicSphere("Root", {0, 10, 0});
    Rigidbody* child = DynamicBox("Child", {}, {0.2f, 0.2f, 0.2f});
    child->isKinematic = true;
    child->transform().SetParent(&root->transform(), false);
    child->transform().SetLocalPosition({1, 0, 0});
    Rigidbody* grandchild = DynamicBox("Grandchild", {}, {0.2f, 0.2f, 0.2f});
    grandchild->isKinematic = true;
    grandchild->transform().SetParent(&child->transform(), false);
    grandchild->transform().SetLocalPosition({0, 1, 0});
    Step(30);
    ASSERT_LT(root->transform().position().y, 8.5f);  // fell well over a metre
    // A step behind at most: 0.6 s of falling is 0.12 m a step.
    for (Rigidbody* rb : {child, grandchild})
        EXPECT_LT(Vec3::Distance(rb->position(), rb->transform().position()), 0.15f) << rb->name();
}

TEST_F(BodyTest, KinematicSwitchesAnyTimeAndStartsAtRest) {
    Rigidbody* rb = DynamicSphere("Ball", {0, 10, 0});
    Step(20);
    float y = rb->object().transform.position().y;
    EXPECT_LT(y, 10.0f);
    rb->isKinematic = true;
    Step(20);
    EXPECT_EQ(rb->object().transform.position().y, y);
    rb->isKinematic = false;
    Step();
    // Falling again from rest: one step of gravity.
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.02f, 1e-4f);
}

// A body let go by its mover starts with what code gave it on the way, or at rest, whether or
// not a collider of its is switched off in the same step (the knock that makes a character go
// limp also switches its standing capsule off, and the new shape must not lose the push).
TEST_F(BodyTest, ABodyLetGoKeepsItsPushWhenItsShapeChangesInTheSameStep) {
    struct Case {
        const char* name;
        bool pushed;
        bool switchOff;
    } cases[] = {{"pushed", true, false}, {"pushed, a collider switched off", true, true},
                 {"at rest, a collider switched off", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rigidbody* rb = DynamicSphere(c.name, {0, 10, 0}, 0.5f, 2);
        rb->useGravity = false;
        BoxCollider* extra = rb->object().AddComponent<BoxCollider>();
        extra->size = {0.2f, 0.2f, 0.2f};
        extra->center = {0, -0.6f, 0};
        rb->isKinematic = true;
        Step(3);
        rb->isKinematic = false;
        if (c.pushed) rb->AddForce({4, 0, 0}, ForceMode::Impulse);
        if (c.switchOff) extra->SetEnabled(false);
        Step();
        EXPECT_NEAR(rb->velocity().x, c.pushed ? 2.0f : 0.0f, 1e-4f);
        EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-4f);
    }
}

TEST_F(BodyTest, CodeMovingASimulatedBodyPlacesIt) {
    Rigidbody* rb = DynamicSphere("Ball", {0, 5, 0});
    rb->useGravity = false;
    rb->SetVelocity({1, 0, 0});
    Step();
    rb->object().transform.SetPosition({10, 5, 0});
    Step();
    EXPECT_NEAR(rb->object().transform.position().x, 10.02f, 1e-4f);  // placed, velocity kept
}

TEST_F(BodyTest, FrozenAxesAndNoGravity) {
    Rigidbody* rb = DynamicSphere("Ball", {0, 5, 0});
    rb->constraints = kFreezePositionY | kFreezeRotation;
    rb->AddForce({1, 1, 0}, ForceMode::VelocityChange);
    rb->AddTorque({0, 0, 5}, ForceMode::VelocityChange);
    Step(10);
    EXPECT_FLOAT_EQ(rb->object().transform.position().y, 5.0f);
    EXPECT_GT(rb->object().transform.position().x, 0.1f);
    EXPECT_EQ(rb->angularVelocity(), Vec3{});
}

TEST_F(BodyTest, MaxDepenetrationVelocityLimitsThePushOut) {
    // Two boxes spawned half inside each other: the limited pair moves apart no faster than
    // its limit.
    auto spread = [](float limit) {
        World w;
        PhysicsWorld p(w);
        Rigidbody* bodies[2];
        for (int i = 0; i < 2; ++i) {
            SceneObject* o = w.CreateObject("Piece");
            o->transform.SetPosition({0.5f * static_cast<float>(i), 0, 0});
            o->AddComponent<BoxCollider>();
            bodies[i] = o->AddComponent<Rigidbody>();
            bodies[i]->useGravity = false;
            bodies[i]->maxDepenetrationVelocity = limit;
        }
        for (int i = 0; i < 10; ++i) w.Frame(0.02f);
        return bodies[1]->object().transform.position().x - bodies[0]->object().transform.position().x - 0.5f;
    };
    float free = spread(1e32f);
    float limited = spread(0.5f);
    EXPECT_GT(free, 0.2f);
    // Each body at most 0.5 m/s for 0.2 s, apart at most 1 m/s.
    EXPECT_GT(limited, 0.0f);
    EXPECT_LE(limited, 1.0f * 0.2f + 1e-3f);
    EXPECT_LT(limited, free);
}

// Same inputs, same poses bit for bit: two worlds stepped side by side.
TEST(PhysicsDeterminism, TwoWorldsMatchBitForBit) {
    struct Scene {
        World world;
        PhysicsWorld physics{world};
        std::vector<Rigidbody*> bodies;
        Scene() {
            SceneObject* floor = world.CreateObject("Floor");
            floor->transform.SetPosition({0, -0.5f, 0});
            floor->AddComponent<BoxCollider>()->size = {20, 1, 20};
            for (int i = 0; i < 30; ++i) {
                SceneObject* o = world.CreateObject("B");
                o->transform.SetPosition({0.3f * static_cast<float>(i % 5), 1.0f + 0.7f * static_cast<float>(i),
                                          0.1f * static_cast<float>(i % 3)});
                o->transform.SetRotation(Quat::Euler(static_cast<float>(i) * 7, static_cast<float>(i) * 13, 0));
                if (i % 3 == 0) o->AddComponent<BoxCollider>()->size = {0.5f, 0.3f, 0.4f};
                else if (i % 3 == 1) o->AddComponent<SphereCollider>()->radius = 0.25f;
                else o->AddComponent<CapsuleCollider>()->radius = 0.15f;
                auto* rb = o->AddComponent<Rigidbody>();
                rb->mass = 1 + static_cast<float>(i % 4);
                bodies.push_back(rb);
            }
        }
    };
    Scene a, b;
    for (int step = 0; step < 300; ++step) {
        if (step == 50) {
            a.bodies[7]->AddExplosionForce(30, {0, 0, 0}, 10, 1, ForceMode::Impulse);
            b.bodies[7]->AddExplosionForce(30, {0, 0, 0}, 10, 1, ForceMode::Impulse);
        }
        a.world.Frame(0.02f);
        b.world.Frame(0.02f);
        for (size_t i = 0; i < a.bodies.size(); ++i) {
            Vec3 pa = a.bodies[i]->object().transform.position(), pb = b.bodies[i]->object().transform.position();
            Quat qa = a.bodies[i]->object().transform.rotation(), qb = b.bodies[i]->object().transform.rotation();
            ASSERT_EQ(std::memcmp(&pa, &pb, sizeof pa), 0) << "step " << step << " body " << i;
            ASSERT_EQ(std::memcmp(&qa, &qb, sizeof qa), 0) << "step " << step << " body " << i;
        }
    }
}

}  // namespace
