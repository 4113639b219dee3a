#pragma once
// The base of the fixtures and rigs of the tests of what the pointer drives (the joystick, the
// movement controllers): services for tests (a settings store in memory, adverts that close at
// once), an input system fed by a scripted pointer, and a world whose frames of 0.02 s each hold
// exactly one physics step. Objects go before the services and systems they use.

#include <memory>

#include "anim/base/vec.h"
#include "platform/core/world.h"
#include "platform/input/input_event.h"
#include "platform/input/input_system.h"
#include "platform/services/instant_ad_service.h"
#include "platform/store/settings_store.h"

struct PointerWorld {
    static constexpr float kStep = 0.02f;

    PointerWorld() {
        world.AddSystem(store.get());
        world.AddSystem(&ads);
        input.SetSource(&pointer);
        world.AddSystem(&input);
    }
    ~PointerWorld() { DestroyObjects(); }
    PointerWorld(const PointerWorld&) = delete;
    PointerWorld& operator=(const PointerWorld&) = delete;

    /// Destroys every object now, while the systems they use still run.
    void DestroyObjects() {
        while (!world.roots().empty()) world.DestroyImmediate(world.roots().back());
    }

    void Screen(int w, int h) { pointer.Push(InputEvent::Screen(w, h)); }
    void Press(Vec2 p) { pointer.Push(InputEvent::Down(p)); }
    void Move(Vec2 p) { pointer.Push(InputEvent::Move(p)); }
    void Release(Vec2 p) { pointer.Push(InputEvent::Up(p)); }
    /// `frames` frames of exactly one physics step each.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Frame(kStep);
    }

    std::unique_ptr<SettingsStore> store = SettingsStore::OpenInMemory();
    InstantAdService ads;
    InputEventQueue pointer;
    InputSystem input;
    World world;  // last: destroyed first, while the systems still exist
};
