// The floating joystick: where the centre is set and forgotten, the deflection curve, and the
// drag query.

#include "control_fixture.h"

#include "anim/base/curve.h"

namespace {

// A curve whose values at 0, 0.5 and 1 differ, so a wrong deflection shows.
Curve SpeedCurve() { return Curve{{0, 0.2f, 0, 0}, {0.5f, 0.6f, 1, 1}, {1, 1, 0, 0}}; }

class InputManagerTest : public ControlFixture {};

TEST_F(InputManagerTest, FirstQueryOfATouchSetsTheCentreUnderTheFinger) {
    InputManager* joy = MakeJoystick();
    Curve curve = SpeedCurve();
    Press({500, 600});
    Step();
    EXPECT_EQ(joy->GetJoyStickDirection(), Vec2(0, 0));
    EXPECT_EQ(joy->joystickPosition(), Vec2(500, 600));
    EXPECT_FLOAT_EQ(joy->GetJoyStickAmplitude(curve), curve.Evaluate(0));

    // The centre stays put while the finger moves, also beyond the radius.
    Move({600, 650});
    Step();
    EXPECT_EQ(joy->GetJoyStickDirection(), Vec2(100, 50));
    Move({1000, 600});
    Step();
    EXPECT_EQ(joy->GetJoyStickDirection(), Vec2(500, 0));
    EXPECT_EQ(joy->joystickPosition(), Vec2(500, 600));
}

TEST_F(InputManagerTest, AmplitudeIsTheCurveAtTheClampedDeflection) {
    // A 1080-wide screen with a zone of 0.5 gives a radius of 270 pixels.
    struct Case {
        Vec2 offset;
        float deflection;
    };
    const Case cases[] = {
        {{135, 0}, 0.5f},   // half the radius
        {{0, -135}, 0.5f},  // any direction
        {{81, 108}, 0.5f},  // diagonal, length 135
        {{270, 0}, 1.0f},   // at the radius
        {{400, 0}, 1.0f},   // beyond it: clamped
        {{0, 0}, 0.0f},     // on the centre
    };
    Curve curve = SpeedCurve();
    InputManager* joy = MakeJoystick(270);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset.x << "," << c.offset.y);
        Vec2 centre{540, 500};
        Press(centre);
        Step();
        EXPECT_FLOAT_EQ(joy->GetJoyStickAmplitude(curve), curve.Evaluate(0));
        Move(centre + c.offset);
        Step();
        EXPECT_FLOAT_EQ(joy->GetJoyStickAmplitude(curve), curve.Evaluate(c.deflection));
        Release(centre + c.offset);
        Step();
    }
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.6f);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 1.0f);
}

TEST_F(InputManagerTest, ANewTouchMakesANewCentre) {
    InputManager* joy = MakeJoystick();
    Press({300, 300});
    Step();
    joy->GetJoyStickDirection();
    Release({350, 300});
    Step();
    EXPECT_EQ(joy->joystickPosition(), Vec2(0, 0)) << "the release frame forgets the centre";

    Press({800, 900});
    Step();
    EXPECT_EQ(joy->GetJoyStickDirection(), Vec2(0, 0));
    EXPECT_EQ(joy->joystickPosition(), Vec2(800, 900));

    // A release and a new press between the same two frames: the frame update never sees the
    // finger up, yet the old centre must not steer the new touch.
    Release({820, 900});
    Press({100, 200});
    Step();
    EXPECT_EQ(joy->GetJoyStickDirection(), Vec2(0, 0));
    EXPECT_EQ(joy->joystickPosition(), Vec2(100, 200));
}

TEST_F(InputManagerTest, WithNoFingerEveryQueryIsZeroAndKeepsTheStoredPositions) {
    InputManager* joy = MakeJoystick();
    Curve curve = SpeedCurve();
    Step();
    EXPECT_EQ(joy->GetJoyStickDirection(), Vec2(0, 0));
    EXPECT_EQ(joy->GetJoyStickAmplitude(curve), 0.0f);
    EXPECT_EQ(joy->GetLastPositionInput(10), Vec2(0, 0));
    EXPECT_EQ(joy->joystickPosition(), Vec2(0, 0));
    EXPECT_EQ(joy->previousInputPosition(), Vec2(0, 0));
}

TEST_F(InputManagerTest, ATouchAtTheExactOriginLeavesTheCentreUnset) {
    InputManager* joy = MakeJoystick();
    Press({0, 0});
    Step();
    EXPECT_EQ(joy->GetJoyStickDirection(), Vec2(0, 0));
    EXPECT_EQ(joy->joystickPosition(), Vec2(0, 0));
    Move({40, 30});
    Step();
    EXPECT_EQ(joy->GetJoyStickDirection(), Vec2(0, 0));
    EXPECT_EQ(joy->joystickPosition(), Vec2(40, 30));
}

TEST_F(InputManagerTest, WithoutARadiusAnyOffsetIsFullDeflection) {
    InputManager* joy = MakeJoystick(0);
    Curve curve = SpeedCurve();
    Press({500, 500});
    Step();
    EXPECT_FLOAT_EQ(joy->GetJoyStickAmplitude(curve), curve.Evaluate(0)) << "no division by zero";
    Move({510, 500});
    Step();
    EXPECT_FLOAT_EQ(joy->GetJoyStickAmplitude(curve), curve.Evaluate(1));
}

TEST_F(InputManagerTest, DragQueryGivesTheScaledDragSinceThePreviousQuery) {
    InputManager* joy = MakeJoystick();
    Screen(1920, 1080);
    Press({500, 500});
    Step();
    EXPECT_EQ(joy->GetLastPositionInput(10), Vec2(0, 0)) << "the first query of a touch";
    // 108 pixels right in one 0.02 s step on a 1080-high screen, multiplier 10: 0.02.
    Move({608, 500});
    Step();
    Vec2 d = joy->GetLastPositionInput(10);
    EXPECT_NEAR(d.x, 0.02f, 1e-6f);
    EXPECT_NEAR(d.y, 0.0f, 1e-6f);
    // Vertical drags are divided by the same height.
    Move({608, 392});
    Step();
    d = joy->GetLastPositionInput(10);
    EXPECT_NEAR(d.x, 0.0f, 1e-6f);
    EXPECT_NEAR(d.y, -0.02f, 1e-6f);
    // Its own position: the joystick centre is not touched by it.
    EXPECT_EQ(joy->joystickPosition(), Vec2(0, 0));
    Release({608, 392});
    Step();
    EXPECT_EQ(joy->previousInputPosition(), Vec2(0, 0));
}

TEST_F(InputManagerTest, ASecondJoystickDestroysItsOwnObject) {
    InputManager* first = MakeJoystick();
    SceneObject* second = world.CreateObject("Second");
    Ref<SceneObject> secondRef = second;
    second->AddComponent<InputManager>();
    EXPECT_EQ(InputManager::Instance.get(), first);
    EXPECT_FALSE(secondRef);
}

}  // namespace
