/*
 * Runs each frame's input in a fixed order: old presses and releases are cleared, the source
 * writes the state, and the snapshot comes last so that it includes what the source applied.
 */
#include "platform/input/input_system.h"

#include "platform/input/input.h"

void InputEventQueue::Poll(InputState& state) {
    for (const InputEvent& e : events_) state.Apply(e);
    events_.clear();
}

void InputReplay::Poll(InputState& state) {
    if (next_ < frames_.size()) {
        state.Apply(frames_[next_++]);
        return;
    }
    // The recording is over: the finger lifts (once) and stays up.
    InputFrame idle = state.Snapshot();
    // Must be read before pointerHeld is cleared. The next Poll finds the pointer up and reports
    // no second release.
    idle.pointerUp = idle.pointerHeld;
    idle.pointerHeld = idle.pointerDown = false;
    idle.keysHeld.clear();
    idle.keysDown.clear();
    idle.keysUp.clear();
    state.Apply(idle);
}

void InputSystem::BeginFrame() {
    state_.NewFrame();
    if (source_) source_->Poll(state_);
    if (recording_) frames_.push_back(state_.Snapshot());
}
