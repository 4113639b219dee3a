#include "platform/render/window_loop.h"

#include <chrono>
#include <thread>

#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/render/camera.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/window.h"

void RunWindowLoop(Window& window, World& world, SceneRenderer& renderer, InputSystem& input,
                   const WindowLoopHooks& hooks) {
    input.SetSource(&window.input());
    double last = Window::Seconds();
    while (window.PollEvents()) {
        if (window.paused()) {
            window.WaitEvents(100);
            last = Window::Seconds();
            continue;
        }
        double now = Window::Seconds();
        world.Frame(static_cast<float>(now - last));
        last = now;
        const UiDrawList* ui = hooks.ui ? hooks.ui() : nullptr;
        renderer.Render(world, Camera::FindMain(world), window.drawableWidth(), window.drawableHeight(), ui);
        if (hooks.afterFrame && !hooks.afterFrame()) break;
        window.Swap();
        // Keep to the game's target frame rate (the game asks for 60) where vsync does not:
        // no frame sooner than its share of a second, so a phone or laptop is not run flat out.
        int fps = world.time().targetFrameRate;
        if (fps > 0) {
            double due = now + 1.0 / fps;
            double wait = due - Window::Seconds();
            if (wait > 0.0005) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
    }
    input.SetSource(nullptr);
}
