// In the main menu the joystick controller reads nothing and writes nothing.

#include <gtest/gtest.h>

#include "flow/game_manager.h"
#include "movement_rig.h"

namespace {

// Holds one touch through the menu and on into play. The menu half expects the joystick position,
// the velocity and the speed to stay zero and the animator marker to survive. Switching the same
// rig to InGame then shows that it does respond, so the first half cannot pass merely because
// nothing was connected.
TEST(MainMenuTest, NothingIsReadOrWrittenInTheMainMenu) {
    MovementRig rig;
    GameManager* gm = rig.world.CreateObject("GameManager")->AddComponent<GameManager>();
    ASSERT_EQ(GameManager::Instance.get(), gm);
    ASSERT_EQ(gm->state, GameManager::State::MainMenu);
    NewJoystickController* c = rig.MakePlayerRoot({0, 5, 0}, 0, false);
    c->animator->SetFloat("speed", 0.5f);  // a marker the controller must not overwrite

    rig.Press({540, 800});
    rig.Step();
    rig.Move({540, 1100});
    rig.Step(10);
    EXPECT_EQ(rig.joystick->joystickPosition(), Vec2(0, 0)) << "the joystick was never asked";
    EXPECT_EQ(c->rb()->velocity(), Vec3(0, 0, 0));
    EXPECT_FLOAT_EQ(c->speed(), 0);
    EXPECT_FLOAT_EQ(c->animator->GetFloat("speed"), 0.5f);

    gm->state = GameManager::State::InGame;
    rig.Step(2);
    EXPECT_EQ(rig.joystick->joystickPosition(), Vec2(540, 1100)) << "the touch makes its centre once play begins";
    // 300 pixels above the new centre is past full deflection, 270 pixels on this 1080-wide
    // screen, so one step reaches moveSpeed.
    rig.Move({540, 1400});
    rig.Step();
    EXPECT_NEAR(c->rb()->velocity().z, c->moveSpeed, 1e-3f);
    EXPECT_GT(c->animator->GetFloat("speed"), 1.5f);
}

}  // namespace
