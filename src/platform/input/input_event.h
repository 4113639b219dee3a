#pragma once
// One thing that happened to the input between two frames, in the game's own terms: the
// window layer turns its events into these, tests and replays write them directly.

#include "anim/base/vec.h"
#include "platform/input/key_code.h"

struct InputEvent {
    enum class Type { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, ScreenSize };
    Type type = Type::PointerMove;
    /// Pointer position in pixels from the bottom left (pointer events).
    Vec2 position{};
    /// The key (key events).
    KeyCode key = KeyCode::None;
    /// Screen size in pixels (ScreenSize events).
    int width = 0, height = 0;

    static InputEvent Down(Vec2 p) { return {Type::PointerDown, p, KeyCode::None, 0, 0}; }
    static InputEvent Move(Vec2 p) { return {Type::PointerMove, p, KeyCode::None, 0, 0}; }
    static InputEvent Up(Vec2 p) { return {Type::PointerUp, p, KeyCode::None, 0, 0}; }
    static InputEvent KeyPress(KeyCode k) { return {Type::KeyDown, {}, k, 0, 0}; }
    static InputEvent KeyRelease(KeyCode k) { return {Type::KeyUp, {}, k, 0, 0}; }
    static InputEvent Screen(int w, int h) { return {Type::ScreenSize, {}, KeyCode::None, w, h}; }
};
