/*
 * Paints shapes into a square pixel buffer by measuring a signed distance at each pixel centre.
 * Fill turns the distance into coverage and Over blends the colour by it, so later fills lie on
 * top of earlier ones. ToImage copies the pixels out, and painting can go on afterwards. The Sdf
 * functions hold no state and can be combined inside one callback.
 */
#include "platform/core/sdf_canvas.h"

#include <algorithm>
#include <cmath>

#include "anim/base/mathf.h"

SdfCanvas::SdfCanvas(int size) : n_(size), px_(static_cast<size_t>(size) * static_cast<size_t>(size), Rgba::Clear()) {}

void SdfCanvas::Fill(const std::function<float(Vec2)>& sdf, Rgba c, float soft) {
    // Width of the edge band: one and a half pixels plus `soft`, about 0.023 on a 64-pixel canvas
    // without it.
    const float aa = 1.5f / static_cast<float>(n_) + soft;
    for (int y = 0; y < n_; ++y)
        for (int x = 0; x < n_; ++x) {
            Vec2 p{(static_cast<float>(x) + 0.5f) / static_cast<float>(n_),
                   (static_cast<float>(y) + 0.5f) / static_cast<float>(n_)};
            // Coverage is 0.5 on the outline, 1 from half a band inside and 0 from half a band
            // outside.
            float cover = Mathf::Clamp01(0.5f - sdf(p) / aa);
            if (cover > 0) Over(px_[static_cast<size_t>(y * n_ + x)], c, cover);
        }
}

std::shared_ptr<Image> SdfCanvas::ToImage() const {
    auto img = std::make_shared<Image>(n_, n_);
    for (int y = 0; y < n_; ++y)
        for (int x = 0; x < n_; ++x) img->SetPixel(x, y, px_[static_cast<size_t>(y * n_ + x)]);
    return img;
}

void SdfCanvas::Over(Rgba& dst, Rgba src, float cover) {
    float a = src.a * cover;
    float outA = a + dst.a * (1 - a);
    // Both layers are fully transparent here, and mix would divide by zero.
    if (outA <= 0) return;
    auto mix = [&](float s, float d) { return (s * a + d * dst.a * (1 - a)) / outA; };
    dst = {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), outA};
}

namespace Sdf {

float Circle(Vec2 p, Vec2 c, float r) { return (p - c).Length() - r; }

float Segment(Vec2 p, Vec2 a, Vec2 b, float r) {
    Vec2 pa = p - a, ba = b - a;
    // Position of the nearest point along the segment, held to its ends. The floor avoids 0/0 when
    // a equals b, and the shape becomes a circle.
    float h = Mathf::Clamp01(Vec2::Dot(pa, ba) / std::max(Vec2::Dot(ba, ba), 1e-9f));
    return (pa - ba * h).Length() - r;
}

float Arc(Vec2 p, Vec2 c, float r, float a0, float a1, float w) {
    Vec2 d = p - c;
    // atan2 returns -pi..pi, so both angles must lie in that range with a0 not above a1.
    float a = std::atan2(d.y, d.x);
    if (a >= a0 && a <= a1) return std::fabs(d.Length() - r) - w;
    Vec2 e0 = c + Vec2{std::cos(a0), std::sin(a0)} * r, e1 = c + Vec2{std::cos(a1), std::sin(a1)} * r;
    // Beyond the angles the nearest end point counts, which gives the stroke round caps.
    return std::min((p - e0).Length(), (p - e1).Length()) - w;
}

float RoundedBox(Vec2 p, Vec2 c, Vec2 half, float r) {
    // Measured from a box shrunk by r; subtracting r at the end restores the size and rounds the
    // corners.
    Vec2 q{std::fabs(p.x - c.x) - half.x + r, std::fabs(p.y - c.y) - half.y + r};
    Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return outside.Length() + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float Triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    // Distance to the nearest edge, negative inside (the sign of the edge tests agreeing).
    auto cross = [](Vec2 u, Vec2 v) { return u.x * v.y - u.y * v.x; };
    float d = std::min({Segment(p, a, b, 0), Segment(p, b, c, 0), Segment(p, c, a, 0)});
    float s0 = cross(b - a, p - a), s1 = cross(c - b, p - b), s2 = cross(a - c, p - c);
    bool inside = (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
    return inside ? -d : d;
}

}  // namespace Sdf
