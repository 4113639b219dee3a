#pragma once
// Turns SDL's input events into the game's input events: the left mouse button or the first
// finger is the primary pointer, positions become pixels from the bottom left of the drawable
// area, keys become KeyCodes. Mouse events that SDL makes up from touches are ignored, so a
// tap counts once. Game code never sees SDL; only the window layer and tests use this.

#include <cstdint>

#include "platform/input/input_system.h"

union SDL_Event;

class SdlInputPump final : public InputSource {
public:
    /// Takes one SDL event; returns true when it was an input event (used or ignored).
    bool Handle(const SDL_Event& e);
    /// Hands every event waiting in SDL's queue to Handle (tests and simple loops).
    void PumpAll();
    /// Window size in points (mouse coordinates) and drawable size in pixels (high-DPI).
    void SetWindowSize(int pointsW, int pointsH, int pixelsW, int pixelsH);
    /// Lets go of the pointer and every key (the window lost focus mid-press).
    void ReleaseAll();
    void Poll(InputState& state) override { queue_.Poll(state); }

private:
    Vec2 FromPoints(float x, float y) const;
    Vec2 FromNormalised(float x, float y) const;

    InputEventQueue queue_;
    int64_t finger_ = -1;  // SDL finger id of the primary finger, -1 when none
    bool mouseDown_ = false;
    bool heldKeys_[kKeyCodeCount] = {};
    int pointsW_ = 1080, pointsH_ = 1920, pixelsW_ = 1080, pixelsH_ = 1920;
    Vec2 last_{};
};

/// The game's key for an SDL key code, or None.
KeyCode KeyFromSdl(int32_t sdlKey);
