#pragma once
// Off-screen pictures for the world's own components (the skin screenshot tool photographs what
// its camera sees): a run that can draw adds one to its world, with the renderer it draws with,
// and components find it through their world. A run that draws nothing has none.
//
//   SceneCapture capture(renderer);
//   world.AddSystem(&capture);
//   if (SceneCapture* c = SceneCapture::Of(world)) image = c->Render(*camera, w, h, error);

#include <memory>
#include <string>

#include "platform/core/image.h"
#include "platform/core/world.h"

class Camera;
class SceneRenderer;

class SceneCapture final : public FindableSystem<SceneCapture> {
public:
    /// Draws with `renderer`, which must outlive this (and have a current GL context).
    explicit SceneCapture(SceneRenderer& renderer) : renderer_(renderer) {}

    /// The capture added to `world`, or null.
    static SceneCapture* Of(World& world) { return world.Get<SceneCapture>(); }

    /// The world this is added to, as `camera` sees it, drawn into a new image of `width` x
    /// `height` pixels (row 0 at the top, 8-bit RGBA, no UI). Null with `error` when it cannot.
    std::shared_ptr<Image> Render(Camera& camera, int width, int height, std::string& error);

private:
    SceneRenderer& renderer_;
};
