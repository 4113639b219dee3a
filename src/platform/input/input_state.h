#pragma once
// The input of one frame: the primary pointer (held, pressed this frame, released this frame,
// position in pixels from the bottom left), the keyboard and the screen size. It is fed by
// events (the window, scripted tests) or set whole from a recorded frame (replays), and it
// can hand out its frame as a record, so a run's input can be captured and fed back exactly.

#include <array>
#include <vector>

#include <nlohmann/json.hpp>

#include "anim/base/vec.h"
#include "platform/input/input_event.h"
#include "platform/input/key_code.h"

/// Everything the game can read of one frame's input; the unit of recording and replay.
struct InputFrame {
    bool pointerHeld = false;         ///< primary pointer down at the end of the frame's events
    bool pointerDown = false;         ///< pressed during this frame
    bool pointerUp = false;           ///< released during this frame
    Vec2 pointer{};                   ///< pixels from the bottom left
    int width = 1080, height = 1920;  ///< screen size in pixels
    std::vector<KeyCode> keysHeld, keysDown, keysUp;

    nlohmann::json ToJson() const;
    /// Reads a frame written by ToJson; false (and `out` untouched) on malformed data.
    static bool FromJson(const nlohmann::json& j, InputFrame& out);
    bool operator==(const InputFrame&) const = default;
};

class InputState {
public:
    /// Starts a new frame: the pressed/released flags of the previous one are cleared, held
    /// state and position carry over.
    void NewFrame();
    /// Applies one event to the current frame.
    void Apply(const InputEvent& e);
    /// Replaces the whole state by a recorded frame.
    void Apply(const InputFrame& f);
    /// The current frame as a record.
    InputFrame Snapshot() const;

    bool pointerHeld() const { return pointerHeld_; }
    bool pointerDown() const { return pointerDown_; }
    bool pointerUp() const { return pointerUp_; }
    /// Pixels from the bottom left.
    Vec2 pointer() const { return pointer_; }
    bool KeyHeld(KeyCode k) const { return Flag(held_, k); }
    bool KeyDown(KeyCode k) const { return Flag(down_, k); }
    bool KeyUp(KeyCode k) const { return Flag(up_, k); }
    /// Screen size in pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    void SetScreenSize(int w, int h) {
        width_ = w;
        height_ = h;
    }

private:
    static int Index(KeyCode k) { return static_cast<int>(k); }
    static bool Flag(const std::array<bool, kKeyCodeCount>& a, KeyCode k) {
        int i = Index(k);
        return i > 0 && i < kKeyCodeCount && a[static_cast<size_t>(i)];
    }
    static void Set(std::array<bool, kKeyCodeCount>& a, KeyCode k, bool v) {
        int i = Index(k);
        if (i > 0 && i < kKeyCodeCount) a[static_cast<size_t>(i)] = v;
    }

    bool pointerHeld_ = false, pointerDown_ = false, pointerUp_ = false;
    Vec2 pointer_{};
    std::array<bool, kKeyCodeCount> held_{}, down_{}, up_{};
    int width_ = 1080, height_ = 1920;
};
