// The drag controller: the finger's drag accelerates the body along the world axes, within a
// per-step and a top limit, and the push decays by drag.

#include <gtest/gtest.h>

#include "control/previous_input_controller.h"
#include "movement_rig.h"

namespace {

class PreviousInputControllerTest : public ::testing::Test {
protected:
    PreviousInputController* MakeBody(float drag) {
        SceneObject* o = rig.world.CreateObject("DragBody");
        o->transform.SetPosition({0, 5, 0});
        Rigidbody* rb = o->AddComponent<Rigidbody>();
        rb->useGravity = false;
        rb->constraints = kFreezeRotation;
        o->AddComponent<CapsuleCollider>();
        PreviousInputController* c = o->AddComponent<PreviousInputController>();
        c->drag = drag;
        c->inputMultiplier = 400;
        c->maxAcceleration = 1.5f;
        c->maxMoveSpeed = 4;
        body = rb;
        return c;
    }
    MovementRig rig;
    Rigidbody* body = nullptr;
};

TEST_F(PreviousInputControllerTest, DragsAccelerateWithinLimitsAndTheBodyCoastsToAStop) {
    PreviousInputController* c = MakeBody(5);
    const float keep = 1 - 5 * MovementRig::kStep;
    Vec2 p{500, 500};
    rig.Press(p);
    rig.Step();
    EXPECT_EQ(c->moveAmount(), Vec2(0, 0)) << "the first step of a touch";

    // A slow drag right: 48 pixels on a 1920-high screen, 0.02 s, x400 gives 0.2 m/s.
    p += Vec2{48, 0};
    rig.Move(p);
    rig.Step();
    EXPECT_NEAR(body->velocity().x, 0.2f, 1e-5f);
    EXPECT_NEAR(c->moveAmount().x, 0.2f * keep, 1e-5f);

    // A fast flick adds at most the per-step limit.
    p += Vec2{2000, 0};
    rig.Move(p);
    rig.Step();
    EXPECT_NEAR(body->velocity().x, 0.2f * keep + 1.5f, 1e-5f);

    // A long diagonal drag reaches the top speed on both axes at once.
    for (int i = 0; i < 10; ++i) {
        p += Vec2{-2000, 2000};
        rig.Move(p);
        rig.Step();
    }
    EXPECT_NEAR(body->velocity().x, -4, 1e-5f);
    EXPECT_NEAR(body->velocity().z, 4, 1e-5f);
    EXPECT_FLOAT_EQ(body->velocity().y, 0) << "the vertical is left alone";

    // The finger rests: the push decays step by step.
    Vec2 before = c->moveAmount();
    rig.Step();
    EXPECT_NEAR(body->velocity().z, before.y, 1e-5f);
    EXPECT_NEAR(c->moveAmount().y, before.y * keep, 1e-5f);
    rig.Release(p);
    rig.Step(100);
    EXPECT_NEAR(Vec3(body->velocity().x, 0, body->velocity().z).Length(), 0, 1e-3f);
}

TEST_F(PreviousInputControllerTest, DragOfAWholeStepOrMoreStopsInOneStep) {
    PreviousInputController* c = MakeBody(50);
    rig.Press({500, 500});
    rig.Step();
    rig.Move({700, 500});
    rig.Step();
    EXPECT_GT(body->velocity().x, 0);
    EXPECT_EQ(c->moveAmount(), Vec2(0, 0)) << "never below zero";
    rig.Step();
    EXPECT_EQ(body->velocity().x, 0);
}

}  // namespace
