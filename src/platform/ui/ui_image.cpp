#include "platform/ui/ui_image.h"

#include <algorithm>
#include <cmath>

#include "anim/base/mathf.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_mesh_builder.h"
#include "platform/core/type_registry.h"

namespace {
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // top left to bottom right
    // Texture coordinates of a point given as fractions of the rect (y up).
    Vec2 At(float fx, float fy) const { return {u0 + (u1 - u0) * fx, v1 + (v0 - v1) * fy}; }
};
}  // namespace

void UiImage::Emit(UiMeshBuilder& out) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    UiRect r = rt->rect();
    std::shared_ptr<Image> img = sprite ? sprite->image : nullptr;
    UvRect uv;
    if (sprite) uv = {sprite->u0, sprite->v0, sprite->u1, sprite->v1};
    Rgba c = drawColor();

    const bool sliced = imageType == Type::Sliced && sprite;
    const bool filled = imageType == Type::Filled || (imageType == Type::Sliced && fillSliced);
    float amount = filled ? Mathf::Clamp01(fillAmount) : 1.0f;
    if (amount <= 0) return;
    if (!filled || amount >= 1) {
        if (sliced) EmitSliced(out, r, {0, 0}, {1, 1});
        else out.Rect(r.min, r.max(), uv.u0, uv.v0, uv.u1, uv.v1, c, img);
        return;
    }
    // Linear fills cut the rect and its texture rectangle at the same fraction.
    float f0x = 0, f1x = 1, f0y = 0, f1y = 1;
    switch (fillMethod) {
        case FillMethod::Horizontal:
            if (fillOrigin == 1) f0x = 1 - amount;
            else f1x = amount;
            break;
        case FillMethod::Vertical:
            if (fillOrigin == 1) f0y = 1 - amount;
            else f1y = amount;
            break;
        case FillMethod::Radial360:
            EmitRadial(out, r.min, r.size, amount);
            return;
    }
    if (sliced) {
        EmitSliced(out, r, {f0x, f0y}, {f1x, f1y});
        return;
    }
    Vec2 a = uv.At(f0x, f1y), b = uv.At(f1x, f0y);  // top-left and bottom-right texture points
    out.Rect({r.min.x + r.size.x * f0x, r.min.y + r.size.y * f0y}, {r.min.x + r.size.x * f1x, r.min.y + r.size.y * f1y},
             a.x, a.y, b.x, b.y, c, img);
}

// The sweep works in the rect's unit square (as the picture does), so a ring drawn into a
// non-square rect still reads as a fraction of a turn. Corners are added as fan points, which
// keeps the edges straight and the fill exact.
void UiImage::EmitRadial(UiMeshBuilder& out, Vec2 min, Vec2 size, float amount) {
    std::shared_ptr<Image> img = sprite ? sprite->image : nullptr;
    UvRect uv;
    if (sprite) uv = {sprite->u0, sprite->v0, sprite->u1, sprite->v1};
    Rgba c = drawColor();
    float dir = fillClockwise ? 1.0f : -1.0f;

    // Point on the square's border at `turn` (0..1) from the top, as fractions 0..1 of the rect.
    auto border = [dir](float turn) {
        float a = turn * 2 * Mathf::PI;
        float dx = std::sin(a) * dir, dy = std::cos(a);
        float m = std::max(std::fabs(dx), std::fabs(dy));
        return Vec2{0.5f + 0.5f * dx / m, 0.5f + 0.5f * dy / m};
    };
    auto point = [&](Vec2 f) { return UiPoint{{min.x + size.x * f.x, min.y + size.y * f.y}, uv.At(f.x, f.y)}; };

    UiPoint centre = point({0.5f, 0.5f});
    float prev = 0;
    // Corners sit at 1/8, 3/8, 5/8 and 7/8 of a turn from the top.
    for (float corner : {0.125f, 0.375f, 0.625f, 0.875f, 1.0f}) {
        float end = std::min(corner, amount);
        if (end <= prev) break;
        UiPoint p0 = point(border(prev)), p1 = point(border(end));
        // Keep the winding counter-clockwise on screen for any sweep direction.
        if (fillClockwise) out.Triangle(centre, p1, p0, c, img);
        else out.Triangle(centre, p0, p1, c, img);
        prev = end;
    }
}

void UiImage::EmitSliced(UiMeshBuilder& out, const UiRect& r, Vec2 f0, Vec2 f1) {
    const Sprite& s = *sprite;
    const Rgba c = drawColor();
    const Vec2 px{std::max(s.size.x, 1.0f), std::max(s.size.y, 1.0f)};
    // Borders in local units, shrunk together where the rect is smaller than both of them.
    float left = s.borderLeft * sliceScale, right = s.borderRight * sliceScale;
    float bottom = s.borderBottom * sliceScale, top = s.borderTop * sliceScale;
    if (left + right > r.size.x && left + right > 0) {
        const float k = r.size.x / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > r.size.y && bottom + top > 0) {
        const float k = r.size.y / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const Vec2 max = r.max();
    const float xs[4] = {r.min.x, r.min.x + left, max.x - right, max.x};
    const float us[4] = {s.u0, s.u0 + (s.u1 - s.u0) * s.borderLeft / px.x, s.u1 - (s.u1 - s.u0) * s.borderRight / px.x,
                         s.u1};
    // Rows from the bottom up; texture v runs from the top down.
    const float ys[4] = {r.min.y, r.min.y + bottom, max.y - top, max.y};
    const float vs[4] = {s.v1, s.v1 - (s.v1 - s.v0) * s.borderBottom / px.y, s.v0 + (s.v1 - s.v0) * s.borderTop / px.y,
                         s.v0};
    const float cx0 = r.min.x + r.size.x * f0.x, cx1 = r.min.x + r.size.x * f1.x;
    const float cy0 = r.min.y + r.size.y * f0.y, cy1 = r.min.y + r.size.y * f1.y;
    // Texture coordinate at `at` within cell [p0, p1] that maps t0..t1.
    auto lerp = [](float p0, float p1, float t0, float t1, float at) {
        return p1 > p0 ? t0 + (t1 - t0) * (at - p0) / (p1 - p0) : t0;
    };
    for (int j = 0; j < 3; ++j) {
        const float y0 = std::max(ys[j], cy0), y1 = std::min(ys[j + 1], cy1);
        if (y1 <= y0) continue;
        const float vBottom = lerp(ys[j], ys[j + 1], vs[j], vs[j + 1], y0);
        const float vTop = lerp(ys[j], ys[j + 1], vs[j], vs[j + 1], y1);
        for (int i = 0; i < 3; ++i) {
            const float x0 = std::max(xs[i], cx0), x1 = std::min(xs[i + 1], cx1);
            if (x1 <= x0) continue;
            const float uLeft = lerp(xs[i], xs[i + 1], us[i], us[i + 1], x0);
            const float uRight = lerp(xs[i], xs[i + 1], us[i], us[i + 1], x1);
            out.Rect({x0, y0}, {x1, y1}, uLeft, vTop, uRight, vBottom, c, s.image);
        }
    }
}

template <>
struct EnumNames<UiImage::Type> {
    static constexpr std::pair<UiImage::Type, const char*> kValues[] = {
        {UiImage::Type::Simple, "Simple"}, {UiImage::Type::Filled, "Filled"}, {UiImage::Type::Sliced, "Sliced"}};
};
template <>
struct EnumNames<UiImage::FillMethod> {
    static constexpr std::pair<UiImage::FillMethod, const char*> kValues[] = {
        {UiImage::FillMethod::Horizontal, "Horizontal"},
        {UiImage::FillMethod::Vertical, "Vertical"},
        {UiImage::FillMethod::Radial360, "Radial360"}};
};

void UiImage::Describe(TypeBuilder<UiImage>& type) {
    type.Doc("A UI image: a sprite or plain colour over its rect, optionally filled in part (bars, meters, rings)")
        .Inherit<Graphic>()
        .Field("sprite", &UiImage::sprite, "Picture drawn over the rect, by name; none draws plain colour")
        .Field("imageType", &UiImage::imageType,
               "Simple draws the whole rect; Filled draws fillAmount of it; Sliced keeps the sprite's border")
        .Field("sliceScale", &UiImage::sliceScale, "Sliced: UI units per pixel of the sprite's border", Range{0, 100})
        .Field("fillSliced", &UiImage::fillSliced, "Sliced: also fill by fillAmount along fillMethod")
        .Field("fillMethod", &UiImage::fillMethod, "How a Filled image fills")
        .Field("fillAmount", &UiImage::fillAmount, "Part drawn with the Filled type", Range{0, 1})
        .Field("fillOrigin", &UiImage::fillOrigin, "Edge a linear fill starts from: 0 left/bottom, 1 right/top",
               Range{0, 1})
        .Field("fillClockwise", &UiImage::fillClockwise, "Direction of the radial sweep on screen");
}
