// The joystick controller: steering along the joystick, the facing's turn, the glide after
// release, the pause after an explosion, and whole drives on a floor.

#include <cmath>

#include <gtest/gtest.h>

#include "anim/base/mathf.h"
#include "control/controlled_character.h"
#include "movement_rig.h"

namespace {

constexpr Vec2 kCentre{540, 800};

// Values at 0, 0.5 and 1 that differ; the value at 0 is not zero, so the first step of a touch
// would show if it moved the body.
Curve TestCurve() { return Curve{{0, 0.2f, 0, 0}, {0.5f, 0.6f, 1, 1}, {1, 1, 0, 0}}; }

Vec3 Horizontal(Vec3 v) { return {v.x, 0, v.z}; }

class NewJoystickControllerTest : public ::testing::Test {
protected:
    MovementRig rig;
};

TEST_F(NewJoystickControllerTest, VelocityFollowsTheJoystickFromTheSecondStepWhileTheFacingCatchesUp) {
    NewJoystickController* c = rig.MakePlayerRoot({0, 5, 0}, 0, /*gravity=*/false);
    c->joystickSpeedCurve = TestCurve();
    rig.Step();
    EXPECT_FLOAT_EQ(rig.joystick->maxMagnitude, 270) << "a quarter of the 1080-pixel width";

    rig.Press(kCentre);
    rig.Step();
    EXPECT_EQ(c->rb()->velocity(), Vec3(0, 0, 0)) << "the first step of a touch only sets the centre";
    EXPECT_EQ(c->object().transform.position(), Vec3(0, 5, 0));

    // 135 pixels along (0.6, 0.8): half deflection, heading 36.87 degrees.
    rig.Move(kCentre + Vec2{81, 108});
    rig.Step();
    float expected = 0.6f * c->moveSpeed;
    Vec3 v = c->rb()->velocity();
    EXPECT_NEAR(v.x, 0.6f * expected, 1e-4f);
    EXPECT_NEAR(v.y, 0, 1e-6f);
    EXPECT_NEAR(v.z, 0.8f * expected, 1e-4f);
    EXPECT_FLOAT_EQ(c->speed(), expected * (1 - c->drag * MovementRig::kStep));
    const float target = std::atan2(0.6f, 0.8f) * Mathf::Rad2Deg;
    float yaw = c->object().transform.eulerAngles().y;
    EXPECT_GT(yaw, 0.5f);
    EXPECT_LT(yaw, target - 1) << "the facing is smoothed, not snapped";

    rig.Step(25);
    v = c->rb()->velocity();
    EXPECT_NEAR(v.x, 0.6f * expected, 1e-4f);
    EXPECT_NEAR(v.z, 0.8f * expected, 1e-4f);
    EXPECT_NEAR(c->object().transform.eulerAngles().y, target, 0.5f) << "caught up after a few turning times";
    EXPECT_NEAR(c->animator->GetFloat("speed"), 2 * 0.6f * (1 - c->drag * MovementRig::kStep), 1e-5f);
}

// The character the controller moves, as the player's character will show itself to it.
class StubCharacter final : public Component, public ControlledCharacter {
public:
    bool grabbing = false;
    bool IsGrabbing() const override { return grabbing; }
};

TEST_F(NewJoystickControllerTest, WhileItsCharacterGrabsTheTopSpeedIsTheGrabbingOneAndTheAnimatorStillReadsMoveSpeed) {
    NewJoystickController* c = rig.MakePlayerRoot({0, 5, 0}, 0, /*gravity=*/false);
    c->joystickSpeedCurve = Curve{{0, 1, 0, 0}, {1, 1, 0, 0}};  // full speed at any deflection
    auto* character = c->object().children()[0]->AddComponent<StubCharacter>();
    c->player = character;
    rig.Press(kCentre);
    rig.Step();
    rig.Move(kCentre + Vec2{0, 100});
    rig.Step();
    EXPECT_NEAR(c->rb()->velocity().z, c->moveSpeed, 1e-4f);

    character->grabbing = true;
    rig.Step();
    EXPECT_NEAR(c->rb()->velocity().z, c->moveSpeedWhileGrabbing, 1e-4f);
    const float ratio = c->moveSpeedWhileGrabbing * (1 - c->drag * MovementRig::kStep) / c->moveSpeed;
    EXPECT_NEAR(c->animator->GetFloat("speed"), 2 * ratio, 1e-5f) << "against moveSpeed, so below 2";

    // A character that is gone reads as none: the top speed is moveSpeed again.
    rig.world.DestroyImmediate(character);
    rig.Step();
    EXPECT_NEAR(c->rb()->velocity().z, c->moveSpeed, 1e-4f);
}

// Tables of cases make a rig per case: no fixture rig, whose joystick would claim the
// InputManager singleton and leave each case's own joystick destroyed.
TEST(NewJoystickController, TurnsTheShortWayRound) {
    struct Case {
        float from, to;
    };
    const Case cases[] = {{350, 10}, {10, 350}, {300, 60}, {200, 100}};
    for (const Case& tc : cases) {
        SCOPED_TRACE(testing::Message() << tc.from << " -> " << tc.to);
        MovementRig r;
        NewJoystickController* c = r.MakePlayerRoot({0, 5, 0}, tc.from, false);
        r.Press(kCentre);
        r.Step();
        float rad = tc.to * Mathf::Deg2Rad;
        r.Move(kCentre + Vec2{std::sin(rad), std::cos(rad)} * 200);
        float total = Mathf::DeltaAngle(tc.from, tc.to);
        for (int i = 0; i < 40; ++i) {
            r.Step();
            float yaw = c->object().transform.eulerAngles().y;
            float travelled = Mathf::DeltaAngle(tc.from, yaw);
            // Always between the start and the target along the short arc.
            ASSERT_GE(travelled * (total > 0 ? 1 : -1), -0.01f) << "step " << i << " yaw " << yaw;
            ASSERT_LE(std::fabs(travelled), std::fabs(total) + 0.01f) << "step " << i << " yaw " << yaw;
        }
        EXPECT_NEAR(Mathf::DeltaAngle(c->object().transform.eulerAngles().y, tc.to), 0, 0.5f);
        // Pitch and roll untouched.
        EXPECT_NEAR(c->object().transform.up().y, 1, 1e-5f);
    }
}

TEST(NewJoystickController, AfterReleaseTheBodyGlidesAlongItsVelocityAndSlowsByDrag) {
    struct Case {
        float drag;
    };
    for (Case tc : {Case{5}, Case{50}, Case{120}}) {
        SCOPED_TRACE(testing::Message() << "drag " << tc.drag);
        MovementRig r;
        NewJoystickController* c = r.MakePlayerRoot({0, 5, 0}, 0, false);
        c->drag = tc.drag;
        const float keep = std::max(0.0f, 1 - tc.drag * MovementRig::kStep);
        r.Press(kCentre);
        r.Step();
        r.Move(kCentre + Vec2{-300, 300});  // full deflection, heading 315
        r.Step(20);
        float yawAtRelease = c->object().transform.eulerAngles().y;
        Vec3 dir = Horizontal(c->rb()->velocity()).Normalized();
        r.Release(kCentre + Vec2{-300, 300});
        for (int i = 0; i < 8; ++i) {
            float before = c->speed();
            r.Step();
            EXPECT_FLOAT_EQ(c->speed(), before * keep) << "step " << i;
            EXPECT_GE(c->speed(), 0);
            Vec3 v = c->rb()->velocity();
            EXPECT_NEAR(Horizontal(v).Length(), before, 1e-4f) << "the speed from before this step's decay";
            if (before > 1e-3f) {
                EXPECT_NEAR(Vec3::Dot(Horizontal(v).Normalized(), dir), 1, 1e-5f);
            }
        }
        EXPECT_FLOAT_EQ(c->object().transform.eulerAngles().y, yawAtRelease) << "the facing stays";
        EXPECT_EQ(r.joystick->joystickPosition(), Vec2(0, 0));
    }
}

TEST_F(NewJoystickControllerTest, AnExplosionPushesTheBodyAndSuspendsSteeringForAMoment) {
    NewJoystickController* c = rig.MakePlayerRoot({0, 5, 0}, 0, false);
    rig.Press(kCentre);
    rig.Step();
    rig.Move(kCentre + Vec2{0, 300});  // full speed along +z
    rig.Step(5);
    float speedBefore = c->speed();

    // A blast ahead of the body throws it back along -z.
    c->ApplyExplosion(c->rb()->worldCenterOfMass() + Vec3{0, 0, 1}, 1.0f, 5.0f);
    EXPECT_FALSE(c->canMove);
    rig.Step();
    Vec3 pushed = c->rb()->velocity();
    EXPECT_LT(pushed.z, c->moveSpeed - 1) << "the impulse acted";
    int frames = 1;
    for (; frames < 30 && !c->canMove; ++frames) {
        EXPECT_EQ(c->rb()->velocity(), pushed) << "the push is not overridden while suspended";
        rig.Step();
    }
    EXPECT_NEAR(frames * MovementRig::kStep, 0.3f, 0.021f) << "control back after 0.3 s";
    EXPECT_FLOAT_EQ(c->speed(), speedBefore) << "the speed persists across suspension";
    rig.Step();
    EXPECT_NEAR(c->rb()->velocity().z, c->moveSpeed, 1e-3f) << "steering again";

    // Two blasts 0.2 s apart: the first wait to end gives control back.
    c->ApplyExplosion(c->rb()->worldCenterOfMass() + Vec3{0, 0, 1}, 0.1f, 5.0f);
    rig.Step(10);
    c->ApplyExplosion(c->rb()->worldCenterOfMass() + Vec3{0, 0, 1}, 0.1f, 5.0f);
    rig.Step(4);
    EXPECT_FALSE(c->canMove);
    rig.Step(2);
    EXPECT_TRUE(c->canMove) << "0.3 s after the first blast, while the second still waits";
}

TEST_F(NewJoystickControllerTest, ABodyAtRestWithNoInputStaysAtRest) {
    rig.MakeFloor(10, 10);
    NewJoystickController* c = rig.MakePlayerRoot({0, 0.01f, 0});
    rig.Step(30);
    Vec3 v = c->rb()->velocity();
    EXPECT_FALSE(std::isnan(v.x) || std::isnan(v.z));
    EXPECT_NEAR(Horizontal(v).Length(), 0, 1e-4f);
    EXPECT_FLOAT_EQ(c->animator->GetFloat("speed"), 0);
}

TEST_F(NewJoystickControllerTest, HeadlessDriveUpThenRightWalksAlongZThenX) {
    rig.MakeFloor(40, 40);
    NewJoystickController* c = rig.MakePlayerRoot({0, 0.01f, 0});
    Transform& t = c->object().transform;
    rig.Step(10);  // settle on the floor
    Vec3 start = t.position();

    rig.Press(kCentre);
    rig.Step();
    rig.Move(kCentre + Vec2{0, 250});  // up the screen
    rig.Step(50);
    Vec3 afterUp = t.position();
    EXPECT_GT(afterUp.z - start.z, 0.8f * c->moveSpeed);
    EXPECT_NEAR(afterUp.x, start.x, 0.05f);
    EXPECT_NEAR(afterUp.y, start.y, 0.05f) << "stays on the floor";
    EXPECT_NEAR(t.eulerAngles().y, 0, 0.5f);

    rig.Move(kCentre + Vec2{250, 0});  // the same touch, to the right
    rig.Step(50);
    Vec3 afterRight = t.position();
    EXPECT_GT(afterRight.x - afterUp.x, 0.8f * c->moveSpeed);
    EXPECT_NEAR(afterRight.z, afterUp.z, 0.05f);
    EXPECT_NEAR(t.eulerAngles().y, 90, 0.5f);
    EXPECT_GT(c->animator->GetFloat("speed"), 1.5f);
}

TEST_F(NewJoystickControllerTest, WalkingOffTheEdgeFallsUnderGravity) {
    rig.MakeFloor(6, 6);
    NewJoystickController* c = rig.MakePlayerRoot({0, 0.01f, 0});
    rig.Step(10);
    rig.Press(kCentre);
    rig.Step();
    rig.Move(kCentre + Vec2{0, 250});
    float previousVy = 0;
    int falling = 0;
    for (int i = 0; i < 120; ++i) {
        rig.Step();
        Vec3 v = c->rb()->velocity();
        if (c->object().transform.position().y < -1.5f) {
            // Well clear of the floor: free fall, the controller leaves the vertical alone.
            EXPECT_NEAR(v.y - previousVy, -9.81f * MovementRig::kStep, 1e-3f) << "step " << i;
            EXPECT_NEAR(v.z, c->moveSpeed, 1e-3f) << "still steered while falling";
            ++falling;
        }
        previousVy = v.y;
    }
    EXPECT_GT(falling, 20);
    EXPECT_LT(c->object().transform.position().y, -10);
    EXPECT_GT(c->object().transform.position().z, 3);
}

}  // namespace
