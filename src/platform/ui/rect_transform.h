#pragma once
// Layout of a screen-space UI element: a rectangle anchored to its parent's rectangle.
//
// The object's Transform stays the placement: its world x and y are screen pixels (origin at
// the bottom left), so moving a HUD element, a move tween or a spawn at a screen point all write
// the Transform as for any object. The local rect is centred on the Transform's origin through
// the pivot, and the Transform's local scale and rotation apply around the pivot (punch-scale
// tweens scale an element about its pivot).
//
// The anchored position is the offset of the pivot from the anchor reference point in the
// parent's rect (parent units). It is not stored apart from the Transform: the rect remembers
// which anchor reference it last applied, and when the parent's rect changes (a new screen
// size) it shifts the local position by the change, so the anchored position stays as it was
// and an element anchored top-right stays top-right.
//
// The designer value "anchoredPosition" is applied once, when the component wakes, to a rect
// whose Transform still sits at its parent's origin. A rect already placed by then (a copy
// spawned at a screen point, or an object "position" in its data) keeps its place, and its
// anchored position is read back from it.

#include "anim/base/vec.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

class Canvas;

/// A rectangle in local units: min corner and size.
struct UiRect {
    Vec2 min;   ///< bottom-left corner
    Vec2 size;  ///< width and height
    Vec2 max() const { return min + size; }
    Vec2 center() const { return min + size * 0.5f; }
    bool Contains(Vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
};

class RectTransform final : public Component {
public:
    /// Lower-left anchor as a fraction of the parent's rect (0..1 each).
    Vec2 anchorMin{0.5f, 0.5f};
    /// Upper-right anchor as a fraction of the parent's rect (0..1 each).
    Vec2 anchorMax{0.5f, 0.5f};
    /// Point of the own rect that sits on the Transform's origin, as a fraction of its size.
    Vec2 pivot{0.5f, 0.5f};
    /// Size beyond the anchors' span, in parent units (the plain size when both anchors meet).
    Vec2 sizeDelta{100, 100};

    void Awake() override;

    /// Offset of the pivot from the anchor reference point, in parent units.
    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);
    /// Sets both anchors to one point.
    void SetAnchors(Vec2 min, Vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }

    /// Own size in local units: the anchors' span of the parent plus sizeDelta.
    Vec2 size() const;
    /// Own rect in local units, relative to the pivot.
    UiRect rect() const;
    /// Size of the parent's rect in the parent's units (zero without a UI parent).
    Vec2 parentSize() const;

    /// Re-anchors the local position against the parent's current rect. The UI system calls
    /// it for every element, parents first, each frame and when the screen size changes.
    void Layout();

    /// Screen-pixel corners: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vec2 (&out)[4]) const;
    /// Whether a screen point lies inside the rect (rotation and scale included).
    bool ContainsScreenPoint(Vec2 screen) const;

    /// The canvas that sizes this rect (set by a Canvas on the same object).
    Canvas* drivenBy() const { return drivenBy_.get(); }

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<RectTransform>& type);

private:
    friend class Canvas;

    Vec2 AnchorReference() const;
    RectTransform* ParentRect() const;

    // The parent's rect, looked up again only when the tree changes shape.
    mutable RectTransform* parentRect_ = nullptr;
    mutable uint64_t parentVersion_ = 0;
    Vec2 designAnchoredPosition_{};  // designer value until the component wakes
    Vec2 appliedReference_{};        // anchor reference baked into the local position
    bool placed_ = false;
    Ref<Canvas> drivenBy_;
};
