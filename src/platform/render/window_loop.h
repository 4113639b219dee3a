#pragma once
// The windowed frame loop: events, then (unless paused) one world frame with the real time
// since the last one, the picture, and the swap. While the window is minimised or in the
// background nothing runs or draws; on return the clock restarts, so the game resumes where
// it was instead of catching up on the time away.

#include <functional>

#include "platform/ui/ui_draw_list.h"

class InputSystem;
class SceneRenderer;
class Window;
class World;

struct WindowLoopHooks {
    /// The UI to draw over the scene this frame (may be null).
    std::function<const UiDrawList*()> ui;
    /// After each drawn frame, before the swap; return false to leave the loop.
    std::function<bool()> afterFrame;
};

/// Runs until the window closes or a hook says stop. The input system reads the window.
void RunWindowLoop(Window& window, World& world, SceneRenderer& renderer, InputSystem& input,
                   const WindowLoopHooks& hooks = {});
