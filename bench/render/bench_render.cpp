// Draws the board scene off-screen at 1080 x 1920 and prints one line:
//   render 1080x1920 <mean ms> <p99 ms> <draw calls> draw_calls
// Each timed frame is a full draw of scene and HUD, finished on the GPU (glFinish); the
// world steps between frames (animators move) outside the timing.
//   bench_render [--frames N] [--png FILE]

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board_scene.h"
#include "platform/render/camera.h"
#include "platform/render/render_components.h"
#include "platform/render/render_settings.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/screenshot.h"
#include "platform/render/window.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/ui_system.h"

int main(int argc, char** argv) {
    int frames = 120;
    std::string png;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--png") && i + 1 < argc) png = argv[++i];
    }
    const int w = 1080, h = 1920;
    Window window;
    Window::Options o;
    o.width = w;
    o.height = h;
    o.hidden = true;
    o.offscreen = true;
    o.vsync = false;
    o.resizable = false;
    std::string error;
    if (!window.Open(o, error)) {
        std::fprintf(stderr, "bench_render: %s\n", error.c_str());
        return 1;
    }
    RegisterRenderComponents();
    RegisterUiComponents();
    UiSystem ui;
    RenderSettings lighting;
    World world;
    world.AddSystem(&ui);
    world.AddSystem(&lighting);
    ui.SetScreenSize({static_cast<float>(w), static_cast<float>(h)});
    BoardSceneCounts counts = BuildBoardScene(world, ui, lighting);
    SceneRenderer renderer;
    if (!renderer.Init(error)) {
        std::fprintf(stderr, "bench_render: %s\n", error.c_str());
        return 1;
    }
    std::fprintf(stderr, "bench_render: %s; %d opaque, %d blended, %d HUD images, %d texts\n",
                 window.glDescription().c_str(), counts.opaque, counts.blended, counts.hudImages, counts.hudTexts);

    // The drawable of a hidden offscreen window may not be the size asked for; an off-screen
    // target is, so the timed frames draw into one (kept bound) of exactly 1080 x 1920.
    GLuint fbo = 0, rb[2] = {0, 0};
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(2, rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb[1]);

    std::vector<double> ms;
    const int warmup = 10;
    for (int i = 0; i < warmup + frames; ++i) {
        world.Frame(1 / 60.0f);
        auto t0 = std::chrono::steady_clock::now();
        renderer.Render(world, Camera::FindMain(world), w, h, &ui.drawList());
        glFinish();
        auto t1 = std::chrono::steady_clock::now();
        if (i >= warmup) ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    int draws = renderer.stats().drawCalls;
    if (!png.empty() && !SaveScreenshot(renderer, world, w, h, png, error, &ui.drawList()))
        std::fprintf(stderr, "bench_render: %s\n", error.c_str());

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(2, rb);
    double mean = 0;
    for (double v : ms) mean += v;
    mean /= static_cast<double>(ms.size());
    std::sort(ms.begin(), ms.end());
    double p99 = ms[std::min(ms.size() - 1, static_cast<size_t>(static_cast<double>(ms.size()) * 0.99))];
    std::printf("render %dx%d %.2f %.2f %d draw_calls\n", w, h, mean, p99, draws);
    renderer.Shutdown();
    world.RemoveSystem(&ui);
    return 0;
}
