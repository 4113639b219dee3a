/*
 * Opens the window first and starts the renderer only if that worked; both report through the same
 * string, so one line on stderr covers either failure.
 */
#include "app/drawing.h"

#include <cstdio>
#include <string>

#include "platform/render/scene_renderer.h"
#include "platform/render/window.h"

bool OpenDrawing(bool headless, Window& window, SceneRenderer& renderer, int width, int height) {
    Window::Options wo;
    wo.offscreen = headless;
    wo.hidden = headless;
    if (width > 0) {
        wo.width = width;
        wo.height = height;
    }
    std::string error;
    if (window.Open(wo, error) && renderer.Init(error)) return true;
    std::fprintf(stderr, "boardbrawl: cannot draw: %s\n", error.c_str());
    return false;
}
