#pragma once
// A small world for the joystick and movement tests: services for tests, an input system fed
// by a scripted pointer, and one physics step per 0.02 s frame.

#include <memory>

#include <gtest/gtest.h>

#include "control/input_manager.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/services/instant_ad_service.h"
#include "platform/services/services.h"
#include "platform/store/settings_store.h"

class ControlFixture : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;

    ControlFixture() {
        Services::store = store.get();
        Services::ads = &ads;
        input.SetSource(&pointer);
        world.AddSystem(&input);
    }
    ~ControlFixture() override {
        while (!world.roots().empty()) world.DestroyImmediate(world.roots().back());
        Services::store = nullptr;
        Services::ads = nullptr;
    }

    /// Makes the joystick on its own object.
    InputManager* MakeJoystick(float maxMagnitude = 270) {
        InputManager* joy = world.CreateObject("InputManager")->AddComponent<InputManager>();
        joy->maxMagnitude = maxMagnitude;
        return joy;
    }

    void Screen(int w, int h) { pointer.Push(InputEvent::Screen(w, h)); }
    void Press(Vec2 p) { pointer.Push(InputEvent::Down(p)); }
    void Move(Vec2 p) { pointer.Push(InputEvent::Move(p)); }
    void Release(Vec2 p) { pointer.Push(InputEvent::Up(p)); }
    /// One frame of exactly one physics step.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Frame(kStep);
    }

    std::unique_ptr<SettingsStore> store = SettingsStore::OpenInMemory();
    InstantAdService ads;
    InputEventQueue pointer;
    InputSystem input;
    World world;  // last: destroyed first, while the systems still exist
};
