#pragma once
// The one frame loop of the program, for every kind of run. Each frame takes its step from the
// run's clock — the real time since the last frame in a window, a fixed step headless, the
// recorded step of each frame in a replay — and runs one world frame. With a window it also
// takes the window's events first, draws the scene and the UI, swaps, and keeps to the game's
// target frame rate; while the window is minimised or in the background nothing runs or draws,
// and on return the real clock restarts, so the game resumes where it was instead of catching
// up on the time away.

#include <functional>

#include "platform/ui/ui_draw_list.h"

class PointerReplayer;
class SceneRenderer;
class Window;
class World;

struct FrameDriver {
    /// The window to draw into and take events from; null: headless (nothing drawn).
    Window* window = nullptr;
    /// Draws into `window`; needed with one.
    SceneRenderer* renderer = nullptr;
    /// Fixed frame step in seconds, or 0 for the real time since the last frame (live play in
    /// a window). A replay's recorded steps take precedence.
    float fixedDt = 0;
    /// The recording played back: each frame takes the step it was recorded with (`fixedDt`
    /// past its end).
    const PointerReplayer* replay = nullptr;
    /// The UI to draw over the scene this frame (may be null).
    std::function<const UiDrawList*()> ui;
    /// After each frame (and its picture), before the swap; false ends the run.
    std::function<bool()> afterFrame;

    /// Runs frames until `afterFrame` says stop or the window closes.
    void Run(World& world) const;

private:
    float NextStep(double now, double last) const;
};
