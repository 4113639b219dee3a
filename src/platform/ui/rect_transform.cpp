/*
 * Resolves a rectangle from its parent's rectangle and keeps the Transform in step with it. Sizes
 * are computed on demand by walking up the parents, while the position lives in the Transform
 * together with the anchor reference last applied to it. Layout compares that reference with the
 * current one and moves the object by the difference; the anchored position is read and written
 * relative to it.
 */
#include "platform/ui/rect_transform.h"

#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_mesh_builder.h"
#include "platform/core/type_registry.h"

void RectTransform::Awake() { Layout(); }

// Only the direct parent counts: a parent object without a RectTransform gives null, and that
// answer is cached too.
RectTransform* RectTransform::ParentRect() const {
    const uint64_t version = world().structureVersion();
    if (parentVersion_ != version) {
        SceneObject* p = object().parentObject();
        parentRect_ = p ? p->GetComponent<RectTransform>() : nullptr;
        parentVersion_ = version;
    }
    return parentRect_;
}

Vec2 RectTransform::parentSize() const {
    RectTransform* p = ParentRect();
    return p ? p->size() : Vec2{};
}

// A driving canvas overrides anchors and sizeDelta. Otherwise a parent 800 wide with anchors 0 and
// 1 and a sizeDelta of -40 gives 760; without a parent rect, sizeDelta alone remains.
Vec2 RectTransform::size() const {
    if (Canvas* c = drivenBy_.get()) return c->size();
    Vec2 ps = parentSize();
    return {ps.x * (anchorMax.x - anchorMin.x) + sizeDelta.x, ps.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
}

UiRect RectTransform::rect() const {
    Vec2 s = size();
    return UiRect{{-pivot.x * s.x, -pivot.y * s.y}, s};
}

Vec2 RectTransform::AnchorReference() const {
    RectTransform* p = ParentRect();
    if (!p) return {};
    UiRect pr = p->rect();
    // The pivot's place between the anchors: with a stretched rect the pivot moves with it.
    Vec2 a{anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x, anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y};
    // Measured from the parent's pivot: a parent 800 wide with a centred pivot starts at -400, so
    // an anchor at 1 lies at 400.
    return {pr.min.x + pr.size.x * a.x, pr.min.y + pr.size.y * a.y};
}

void RectTransform::Layout() {
    if (drivenBy_) return;  // the canvas places its own root
    Vec2 ref = AnchorReference();
    Vec3 lp = transform().localPosition();
    if (!placed_) {
        // A copy spawned at a screen point is placed before it wakes; it keeps that place.
        if (lp.x == 0 && lp.y == 0) {
            lp.x = ref.x + designAnchoredPosition_.x;
            lp.y = ref.y + designAnchoredPosition_.y;
        }
        placed_ = true;
    } else if (ref != appliedReference_) {
        // Shifting instead of recomputing keeps moves made through the Transform: when the
        // reference goes from 400 to 500, a local x of 380 becomes 480 and the offset stays -20.
        lp.x += ref.x - appliedReference_.x;
        lp.y += ref.y - appliedReference_.y;
    } else {
        return;
    }
    appliedReference_ = ref;
    transform().SetLocalPosition(lp);
}

Vec2 RectTransform::anchoredPosition() const {
    if (!placed_) return designAnchoredPosition_;
    Vec3 lp = transform().localPosition();
    return Vec2{lp.x, lp.y} - appliedReference_;
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    if (!placed_) {
        designAnchoredPosition_ = p;
        return;
    }
    // Brings appliedReference_ up to date first, for instance after an anchor change; with an old
    // reference the next Layout would shift the new position again.
    Layout();
    Vec3 lp = transform().localPosition();
    transform().SetLocalPosition({appliedReference_.x + p.x, appliedReference_.y + p.y, lp.z});
}

void RectTransform::GetWorldCorners(Vec2 (&out)[4]) const {
    UiAffine a = UiAffine::Of(transform());
    UiRect r = rect();
    out[0] = a.Apply(r.min);
    out[1] = a.Apply({r.min.x, r.min.y + r.size.y});
    out[2] = a.Apply(r.max());
    out[3] = a.Apply({r.min.x + r.size.x, r.min.y});
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
    Vec2 local;
    // A transform that cannot be inverted has no local point to test, so nothing hits it.
    if (!UiAffine::Of(transform()).Inverse(screen, local)) return false;
    return rect().Contains(local);
}

// The anchoredPosition field is bound to the designer value, which Layout reads only at the first
// placement; later moves go through SetAnchoredPosition.
void RectTransform::Describe(TypeBuilder<RectTransform>& type) {
    type.Doc("Layout of a UI element: a rectangle anchored to its parent's rectangle")
        .Field("anchorMin", &RectTransform::anchorMin, "Lower-left anchor, a fraction of the parent's rect",
               Range{0, 1})
        .Field("anchorMax", &RectTransform::anchorMax, "Upper-right anchor, a fraction of the parent's rect",
               Range{0, 1})
        .Field("pivot", &RectTransform::pivot, "Point of the rect on the object's origin, a fraction of its size")
        .Field("sizeDelta", &RectTransform::sizeDelta, "Size beyond the anchors' span (the size when they meet)",
               Unit::kUiUnits)
        .Field("anchoredPosition", &RectTransform::designAnchoredPosition_,
               "Offset of the pivot from the anchors, applied when the element wakes", Unit::kUiUnits);
}
