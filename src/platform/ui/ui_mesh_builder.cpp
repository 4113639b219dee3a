/*
 * Appends textured, coloured triangles to a draw list, mapping local points to screen pixels
 * through the current affine. Each shape first obtains a command from CommandFor, then adds its
 * vertices and indices and raises that command's index count. Consecutive shapes with the same
 * image and alpha mode share one command, which keeps drawing order.
 */
#include "platform/ui/ui_mesh_builder.h"

#include <cmath>

#include "platform/core/scene_object.h"

// Samples the transform at the origin and at one unit along x and y; the differences are the
// screen axes, and z is dropped.
UiAffine UiAffine::Of(const Transform& t) {
    Vec3 o = t.TransformPoint({0, 0, 0});
    Vec3 x = t.TransformPoint({1, 0, 0});
    Vec3 y = t.TransformPoint({0, 1, 0});
    UiAffine a;
    a.origin = {o.x, o.y};
    a.ex = {x.x - o.x, x.y - o.y};
    a.ey = {y.x - o.x, y.y - o.y};
    return a;
}

bool UiAffine::Inverse(Vec2 screen, Vec2& local) const {
    // A determinant near zero means the axes have collapsed onto a line, and local is left
    // untouched. With axes (2,0) and (0,2) and origin (10,10), screen (14,16) gives local (2,3).
    float det = ex.x * ey.y - ey.x * ex.y;
    if (std::fabs(det) < 1e-12f) return false;
    Vec2 d = screen - origin;
    local = {(d.x * ey.y - ey.x * d.y) / det, (ex.x * d.y - d.x * ex.y) / det};
    return true;
}

UiDrawCmd& UiMeshBuilder::CommandFor(const std::shared_ptr<Image>& image, bool alphaFromRed) {
    if (!list_.commands.empty()) {
        UiDrawCmd& last = list_.commands.back();
        if (last.image == image && last.alphaFromRed == alphaFromRed &&
            last.firstIndex + last.indexCount == list_.indices.size())
            return last;
    }
    UiDrawCmd cmd;
    cmd.image = image;
    cmd.alphaFromRed = alphaFromRed;
    cmd.firstIndex = static_cast<uint32_t>(list_.indices.size());
    list_.commands.push_back(std::move(cmd));
    return list_.commands.back();
}

uint32_t UiMeshBuilder::Vertex(const UiPoint& p, Rgba color) {
    Vec2 s = affine_.Apply(p.pos);
    list_.vertices.push_back(UiVertex{s.x, s.y, p.uv.x, p.uv.y, color});
    return static_cast<uint32_t>(list_.vertices.size() - 1);
}

void UiMeshBuilder::Quad(const UiPoint (&c)[4], Rgba color, const std::shared_ptr<Image>& image, bool alphaFromRed) {
    // Must precede the index pushes, because a new command starts at the current index count. The
    // reference holds since no command is added before its last use.
    UiDrawCmd& cmd = CommandFor(image, alphaFromRed);
    uint32_t i0 = Vertex(c[0], color), i1 = Vertex(c[1], color), i2 = Vertex(c[2], color), i3 = Vertex(c[3], color);
    for (uint32_t i : {i0, i1, i2, i0, i2, i3}) list_.indices.push_back(i);
    cmd.indexCount += 6;
}

void UiMeshBuilder::Rect(Vec2 min, Vec2 max, float u0, float v0, float u1, float v1, Rgba color,
                         const std::shared_ptr<Image>& image, bool alphaFromRed) {
    // The top edge takes v0 because texture v runs downwards while y runs up.
    UiPoint c[4] = {
        {{min.x, min.y}, {u0, v1}}, {{min.x, max.y}, {u0, v0}}, {{max.x, max.y}, {u1, v0}}, {{max.x, min.y}, {u1, v1}}};
    Quad(c, color, image, alphaFromRed);
}

void UiMeshBuilder::Triangle(const UiPoint& a, const UiPoint& b, const UiPoint& c, Rgba color,
                             const std::shared_ptr<Image>& image) {
    UiDrawCmd& cmd = CommandFor(image, false);
    uint32_t ia = Vertex(a, color), ib = Vertex(b, color), ic = Vertex(c, color);
    for (uint32_t i : {ia, ib, ic}) list_.indices.push_back(i);
    cmd.indexCount += 3;
}
