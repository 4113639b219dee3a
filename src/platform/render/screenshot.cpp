/*
 * Renders one frame off-screen and writes it as a PNG, with `error` set whether the drawing or the
 * writing fails.
 */
#include "platform/render/screenshot.h"

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/scene_renderer.h"

bool SaveScreenshot(SceneRenderer& renderer, World& world, int width, int height, const std::string& path,
                    std::string& error, const UiDrawList* ui, Camera* camera) {
    if (!camera) camera = Camera::FindMain(world);
    auto image = renderer.RenderToImage(world, camera, width, height, ui, error);
    // RenderToImage has put its own reason in `error`.
    if (!image) return false;
    if (!image->SavePng(path)) {
        error = path + ": cannot write the PNG";
        return false;
    }
    return true;
}
