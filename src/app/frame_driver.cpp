#include "app/frame_driver.h"

#include <chrono>
#include <thread>

#include "platform/core/world.h"
#include "platform/input/pointer_recording.h"
#include "platform/render/camera.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/window.h"

namespace {

// Keeps to the game's target frame rate (the game asks for 60) where vsync does not: no frame
// sooner than its share of a second after the one that began at `frameStart`, so a phone or a
// laptop is not run flat out.
void KeepToTargetFrameRate(const World& world, double frameStart) {
    const int fps = world.time().targetFrameRate;
    if (fps <= 0) return;
    const double wait = frameStart + 1.0 / fps - Window::Seconds();
    if (wait > 0.0005) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

}  // namespace

float FrameDriver::NextStep(double now, double last) const {
    if (replay) return replay->NextFrameDt(fixedDt);
    if (fixedDt > 0) return fixedDt;
    return static_cast<float>(now - last);
}

void FrameDriver::Run(World& world) const {
    // Headless runs never read the real clock: their steps are fixed or recorded.
    const bool realClock = window && !replay && fixedDt <= 0;
    double last = realClock ? Window::Seconds() : 0;
    for (;;) {
        if (window) {
            if (!window->PollEvents()) break;
            if (window->paused()) {
                window->WaitEvents(100);
                if (realClock) last = Window::Seconds();
                continue;
            }
        }
        const double now = window ? Window::Seconds() : 0;
        world.Frame(NextStep(now, last));
        last = now;
        if (window)
            renderer->Render(world, Camera::FindMain(world), window->drawableWidth(), window->drawableHeight(),
                             ui ? ui() : nullptr);
        if (afterFrame && !afterFrame()) break;
        if (window) {
            window->Swap();
            KeepToTargetFrameRate(world, now);
        }
    }
}
