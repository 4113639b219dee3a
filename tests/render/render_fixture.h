#pragma once
// A GL context for the whole test program (a hidden window under SDL's offscreen driver)
// and a small world with a camera at the origin looking along +z. Lighting is set so that a
// surface shows exactly its base colour (ambient white, no sun), which keeps pixel checks
// exact.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/window.h"
#include "support/test_dir.h"

/// The shared context; null (with the reason) when this machine cannot make one.
Window* SharedGlWindow(std::string* why = nullptr);

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// A mesh object with a material of its own.
    MeshRenderer* AddMesh(const std::string& shape, Vec3 position, Rgba color, bool transparent = false,
                          Vec3 size = {1, 1, 1});
    std::shared_ptr<Image> Draw(int w = 64, int h = 64, const UiDrawList* ui = nullptr);

    /// Centre of the pixels (x from the left, y from the BOTTOM) that match `pred`; false if none.
    template <class Pred>
    static bool Centroid(const Image& img, Pred pred, Vec2& out, int* count = nullptr) {
        double sx = 0, sy = 0;
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (pred(img.GetPixel(x, y))) {
                    sx += x + 0.5;
                    sy += (img.height() - 1 - y) + 0.5;
                    ++n;
                }
        if (count) *count = n;
        if (n == 0) return false;
        out = {static_cast<float>(sx / n), static_cast<float>(sy / n)};
        return true;
    }
    /// Pixel at (x, y) with y counted from the bottom.
    static Rgba PixelFromBottom(const Image& img, int x, int y) { return img.GetPixel(x, img.height() - 1 - y); }

    /// The world's lighting: a white ambient and no sun, so colours come out as they are.
    RenderSettings settings;
    std::unique_ptr<World> world;
    std::unique_ptr<SceneRenderer> renderer;
    Camera* camera = nullptr;
    /// The test's own folder, for the pictures it writes.
    TestDir files;
};

::testing::AssertionResult ColorNear(Rgba actual, Rgba expected, float tolerance = 0.02f);
