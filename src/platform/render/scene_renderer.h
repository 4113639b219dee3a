#pragma once
// Draws a world as one of its cameras sees it, then the screen-space UI on top, into the
// current GL framebuffer or into an off-screen image. Needs a current GL context (Window, or
// a hidden window under SDL's offscreen driver).
//
// Opaque meshes are drawn first: a mesh that several renderers show is drawn instanced (one
// call per mesh: enemies, coins, props of one kind), and the meshes shown once (level
// geometry, a character's parts, a breakable's pieces) are drawn by one call per root object,
// from a buffer of that root's meshes made when they change. Then the blob shadows on them, all
// in one call. Then everything blended (transparent materials, sprites, particles) back to
// front, with consecutive items of one mesh or one texture drawn together; then the UI, in its
// order. What each item is (its placement and its material's colours) reaches the shader
// through a texture of the frame's items, so one call can draw items of any placement and
// colour.

#include <memory>
#include <string>

#include "platform/core/image.h"
#include "platform/ui/ui_draw_list.h"

class Camera;
class World;

struct RenderStats {
    int drawCalls = 0;     ///< GL draw calls of the last frame
    int opaque = 0;        ///< opaque mesh renderers drawn
    int blended = 0;       ///< blended meshes, sprites and particles drawn
    int batched = 0;       ///< opaque mesh renderers drawn in their root's batch
    int batchesBuilt = 0;  ///< batches whose buffers were (re)made this frame
    int shadows = 0;       ///< blob shadows drawn
    int uiTriangles = 0;
};

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// Makes the shaders and buffers; false with a message when the context cannot.
    bool Init(std::string& error);
    /// Frees the GL objects (the context must still be current). Called by the destructor.
    void Shutdown();
    bool ready() const;

    /// Draws into the current framebuffer of `width` x `height` pixels. A null camera clears
    /// to black and draws only the UI.
    void Render(World& world, Camera* camera, int width, int height, const UiDrawList* ui = nullptr);
    /// Draws into a new off-screen image of any size (row 0 at the top); null with `error`
    /// when the size is beyond what the GPU allows.
    std::shared_ptr<Image> RenderToImage(World& world, Camera* camera, int width, int height, const UiDrawList* ui,
                                         std::string& error);

    const RenderStats& stats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
