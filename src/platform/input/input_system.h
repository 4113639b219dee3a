#pragma once
// Brings the input up to date at the start of every frame (the frame loop's BeginFrame):
// clears last frame's presses and releases, lets the source apply what happened since, and
// optionally records the resulting frame. The input facade reads this system's state.
//
// Sources: the window's event pump, a queue of events written by a test, or a recording.

#include <deque>
#include <vector>

#include "platform/core/world.h"
#include "platform/input/input_event.h"
#include "platform/input/input_state.h"

/// Something that feeds one frame of input into the state.
class InputSource {
public:
    virtual ~InputSource() = default;
    /// Applies everything that happened since the previous frame.
    virtual void Poll(InputState& state) = 0;
};

/// Events queued by code (tests, bots, the window pump); each Poll applies and drops them.
class InputEventQueue final : public InputSource {
public:
    void Push(const InputEvent& e) { events_.push_back(e); }
    void Poll(InputState& state) override;
    bool empty() const { return events_.empty(); }

private:
    std::vector<InputEvent> events_;
};

/// Plays back recorded frames, one per Poll; after the last one the pointer is idle.
class InputReplay final : public InputSource {
public:
    explicit InputReplay(std::vector<InputFrame> frames) : frames_(std::move(frames)) {}
    void Poll(InputState& state) override;
    bool finished() const { return next_ >= frames_.size(); }

private:
    std::vector<InputFrame> frames_;
    size_t next_ = 0;
};

class InputSystem final : public FindableSystem<InputSystem> {
public:
    InputSystem() = default;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    /// Where the input comes from (not owned; null: nothing changes between frames).
    void SetSource(InputSource* source) { source_ = source; }
    /// Starts keeping every frame's input (see recording()).
    void SetRecording(bool on) { recording_ = on; }
    const std::vector<InputFrame>& recording() const { return frames_; }

    InputState& state() { return state_; }
    void BeginFrame() override;

private:
    InputState state_;
    InputSource* source_ = nullptr;
    bool recording_ = false;
    std::vector<InputFrame> frames_;
};
