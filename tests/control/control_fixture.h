#pragma once
// A small world for the joystick and movement tests (PointerWorld: test services, a scripted
// pointer, one physics step per 0.02 s frame) and the joystick on its own object.

#include <gtest/gtest.h>

#include "control/input_manager.h"
#include "support/pointer_world.h"

class ControlFixture : public ::testing::Test, public PointerWorld {
protected:
    /// Makes the joystick on its own object.
    InputManager* MakeJoystick(float maxMagnitude = 270) {
        InputManager* joy = world.CreateObject("InputManager")->AddComponent<InputManager>();
        joy->maxMagnitude = maxMagnitude;
        return joy;
    }
};
