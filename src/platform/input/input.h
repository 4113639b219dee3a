#pragma once
// What game code reads of the input: the primary pointer as "mouse button 0" (the left mouse
// button or the first finger), keys, and the screen size. Reads the state of the current
// world's InputSystem (see world.h); without one, an idle pointer on a 1080 x 1920 screen.

#include "anim/base/vec.h"
#include "platform/input/input_state.h"
#include "platform/input/key_code.h"

class Input {
public:
    /// True while the primary pointer is down (button 0 only; other buttons read false).
    static bool GetMouseButton(int button);
    /// True in the frame the primary pointer went down.
    static bool GetMouseButtonDown(int button);
    /// True in the frame the primary pointer came up.
    static bool GetMouseButtonUp(int button);
    /// Pointer position in pixels from the bottom left; z is 0.
    static Vec3 mousePosition();
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);

    /// The state read by the calls above.
    static InputState& state();
};

class Screen {
public:
    /// Width of the screen (the window's drawable area) in pixels.
    static int width();
    /// Height of the screen in pixels.
    static int height();
};
