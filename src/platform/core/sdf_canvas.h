#pragma once
// A small painter for pictures made in code (sprites, icons, panels): shapes are given by a
// signed distance (negative inside, in the canvas's unit coordinates) and laid over each other
// with anti-aliased edges, so that every picture the game paints has edges of the same softness.
//
//   SdfCanvas cv(64);
//   cv.Fill([](Vec2 p) { return Sdf::Circle(p, {0.5f, 0.5f}, 0.47f); }, Rgba::White());
//   std::shared_ptr<Image> img = cv.ToImage();
//
// Coordinates: (0, 0) is the top left of the picture, (1, 1) the bottom right.

#include <functional>
#include <memory>
#include <vector>

#include "anim/base/rgba.h"
#include "anim/base/vec.h"
#include "platform/core/image.h"

class SdfCanvas {
public:
    /// A transparent square canvas of `size` x `size` pixels.
    explicit SdfCanvas(int size);

    /// Lays colour `c` over the pixels inside `sdf`; `soft` widens the edge (unit coordinates).
    void Fill(const std::function<float(Vec2)>& sdf, Rgba c, float soft = 0);
    /// Pixel side length in unit coordinates.
    float pixel() const { return 1.0f / static_cast<float>(n_); }
    std::shared_ptr<Image> ToImage() const;

private:
    static void Over(Rgba& dst, Rgba src, float cover);
    int n_;
    std::vector<Rgba> px_;
};

/// Signed distances of the shapes the painted pictures are made of (unit coordinates).
namespace Sdf {
float Circle(Vec2 p, Vec2 centre, float radius);
/// A capsule: the segment a..b widened by `radius`.
float Segment(Vec2 p, Vec2 a, Vec2 b, float radius);
/// A stroke of width 2w along the arc of circle (c, r) between two angles (radians, y down).
float Arc(Vec2 p, Vec2 c, float r, float a0, float a1, float w);
/// A box of half size `half` around `centre` with corners rounded by `radius`.
float RoundedBox(Vec2 p, Vec2 centre, Vec2 half, float radius);
/// A triangle through a, b, c (either winding).
float Triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c);
}  // namespace Sdf
