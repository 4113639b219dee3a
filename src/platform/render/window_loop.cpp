#include "platform/render/window_loop.h"

#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/render/camera.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/window.h"

void RunWindowLoop(Window& window, World& world, SceneRenderer& renderer, InputSystem& input, const WindowLoopHooks& hooks) {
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
    }
    input.SetSource(nullptr);
}
