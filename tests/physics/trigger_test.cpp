// Trigger volumes: one entry per arrival, both sides told, objects already inside reported
// when a trigger is switched on or spawned over them.

#include "physics_fixture.h"

namespace {

class TriggerTest : public PhysicsTest {
protected:
    BoxCollider* Trigger(Vec3 centre, Vec3 size, int layer = 0) {
        SceneObject* o = StaticBox("Trigger", centre, size, layer);
        auto* c = o->GetComponent<BoxCollider>();
        c->isTrigger = true;
        return c;
    }
};

TEST_F(TriggerTest, EnterOncePerEntryOnBothSides) {
    BoxCollider* t = Trigger({0, 0, 0}, {2, 2, 2});
    auto* tRec = t->object().AddComponent<EventRecorder>();
    Rigidbody* b = DynamicSphere("Visitor", {-3, 0, 0}, 0.25f);
    b->useGravity = false;
    auto* bRec = b->object().AddComponent<EventRecorder>();
    Step();
    b->SetVelocity({5, 0, 0});
    Step(60);  // passes through: 1.2 s at 5 m/s
    ASSERT_EQ(tRec->entered.size(), 1u);
    EXPECT_EQ(tRec->entered[0].get(), b->object().GetComponent<SphereCollider>());
    ASSERT_EQ(bRec->entered.size(), 1u);
    EXPECT_EQ(bRec->entered[0].get(), t);
    EXPECT_TRUE(bRec->hits.empty());  // a trigger does not collide
    EXPECT_NEAR(b->velocity().x, 5.0f, 1e-5f);
    // Back again: a second entry.
    b->SetVelocity({-5, 0, 0});
    Step(60);
    EXPECT_EQ(tRec->entered.size(), 2u);
}

TEST_F(TriggerTest, ObjectsAlreadyInsideAreReportedWhenSwitchedOn) {
    Rigidbody* b = DynamicSphere("Inside", {0, 0, 0}, 0.25f);
    b->isKinematic = true;
    auto* bRec = b->object().AddComponent<EventRecorder>();
    Step();
    BoxCollider* t = Trigger({0, 0, 0}, {2, 2, 2});
    t->SetEnabled(false);
    auto* tRec = t->object().AddComponent<EventRecorder>();
    Step(3);
    EXPECT_TRUE(tRec->entered.empty());
    t->SetEnabled(true);
    Step();
    EXPECT_EQ(tRec->entered.size(), 1u);
    EXPECT_EQ(bRec->entered.size(), 1u);
    Step(5);  // staying inside is not a new entry
    EXPECT_EQ(tRec->entered.size(), 1u);
    // Off and on again: the object inside is reported again.
    t->SetEnabled(false);
    Step();
    t->SetEnabled(true);
    Step();
    EXPECT_EQ(tRec->entered.size(), 2u);
    // A trigger spawned over it reports it at the first step.
    BoxCollider* spawned = Trigger({0, 0.5f, 0}, {1, 1, 1});
    auto* sRec = spawned->object().AddComponent<EventRecorder>();
    Step();
    EXPECT_EQ(sRec->entered.size(), 1u);
}

TEST_F(TriggerTest, StaticCollidersAndIgnoredLayersDoNotEnter) {
    physics.SetLayersCollide(9, 21, false);
    BoxCollider* t = Trigger({0, 0, 0}, {2, 2, 2}, 9);
    auto* tRec = t->object().AddComponent<EventRecorder>();
    StaticBox("Scenery", {0, 0, 0}, {1, 1, 1});  // no body on either side
    Rigidbody* transit = DynamicSphere("Transit", {0.5f, 0, 0}, 0.2f, 1, 21);
    transit->isKinematic = true;
    Step(2);
    EXPECT_TRUE(tRec->entered.empty());
    transit->object().SetLayer(0);
    Step();
    EXPECT_EQ(tRec->entered.size(), 1u);
}

TEST_F(TriggerTest, TriggerDestroyingItselfInItsCallbackIsSafe) {
    // A board activator: fires once and destroys its own object.
    struct Activator final : Component {
        int fired = 0;
        void OnTriggerEnter(Collider&) override {
            ++fired;
            world().DestroyImmediate(&object());
        }
    };
    BoxCollider* t = Trigger({0, 0, 0}, {2, 2, 2});
    t->object().AddComponent<Activator>();
    for (int i = 0; i < 3; ++i) {
        Rigidbody* b = DynamicSphere("P" + std::to_string(i), {0.3f * static_cast<float>(i), 0, 0}, 0.2f);
        b->isKinematic = true;
    }
    Step(3);
    EXPECT_EQ(world.FindObject("Trigger"), nullptr);
    EXPECT_EQ(physics.recordCount(), 3);
}

}  // namespace
