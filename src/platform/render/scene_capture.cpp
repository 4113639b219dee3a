/*
 * Draws the capture's own world through the shared scene renderer, without UI, and reports an
 * error when it has no world.
 */
#include "platform/render/scene_capture.h"

#include "platform/render/scene_renderer.h"

std::shared_ptr<Image> SceneCapture::Render(Camera& camera, int width, int height, std::string& error) {
    if (!world()) {
        error = "the scene capture belongs to no world";
        return nullptr;
    }
    return renderer_.RenderToImage(*world(), &camera, width, height, nullptr, error);
}
