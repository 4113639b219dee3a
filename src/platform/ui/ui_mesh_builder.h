#pragma once
// Appends UI geometry to a draw list. Geometry is given in an element's local rect space and
// mapped to screen pixels through the element's affine placement; quads that share an image
// join the previous draw command, so a HUD becomes few commands.

#include <memory>

#include "anim/base/rgba.h"
#include "anim/base/vec.h"
#include "platform/core/image.h"
#include "platform/ui/ui_draw_list.h"

class Transform;

/// Local-to-screen mapping of one UI element: screen = origin + ex * x + ey * y (pixels).
/// UI placement is orthographic, so a Transform reduces to this affine map on the screen plane.
struct UiAffine {
    Vec2 origin;    ///< screen pixels of the local origin (the pivot)
    Vec2 ex{1, 0};  ///< screen pixels per local unit along local x
    Vec2 ey{0, 1};  ///< screen pixels per local unit along local y

    /// The placement of a transform (its world x and y are screen pixels).
    static UiAffine Of(const Transform& t);
    Vec2 Apply(Vec2 local) const { return origin + ex * local.x + ey * local.y; }
    /// Local point of a screen point; false when the map is degenerate (a zero scale).
    bool Inverse(Vec2 screen, Vec2& local) const;
};

/// A point with its texture coordinates (v = 0 at the top of the image).
struct UiPoint {
    Vec2 pos;  ///< local units
    Vec2 uv;
};

class UiMeshBuilder {
public:
    explicit UiMeshBuilder(UiDrawList& list) : list_(list) {}

    /// Placement used by the following calls.
    void SetAffine(const UiAffine& a) { affine_ = a; }
    const UiAffine& affine() const { return affine_; }

    /// A quad of corners in order bottom-left, top-left, top-right, bottom-right.
    void Quad(const UiPoint (&corners)[4], Rgba color, const std::shared_ptr<Image>& image, bool alphaFromRed = false);
    /// An axis-aligned local rectangle with a texture rectangle (u0, v0 top left; u1, v1 bottom right).
    void Rect(Vec2 min, Vec2 max, float u0, float v0, float u1, float v1, Rgba color,
              const std::shared_ptr<Image>& image, bool alphaFromRed = false);
    /// One triangle.
    void Triangle(const UiPoint& a, const UiPoint& b, const UiPoint& c, Rgba color,
                  const std::shared_ptr<Image>& image);

private:
    UiDrawCmd& CommandFor(const std::shared_ptr<Image>& image, bool alphaFromRed);
    uint32_t Vertex(const UiPoint& p, Rgba color);

    UiDrawList& list_;
    UiAffine affine_;
};
