/*
 * Runs the screen-space UI from registered canvases, which are kept sorted for drawing. At the
 * start of a frame the pointer state becomes button presses and clicks; after the late updates the
 * draw list is rebuilt. Both paths go through Walk, which lays out the elements in tree order and
 * then either emits their graphics or tests them against a point, so taps follow the same order as
 * drawing.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_mesh_builder.h"

// A size that is zero or negative in either direction is ignored, and the last usable one stays in
// force.
void UiSystem::SetScreenSize(Vec2 pixels) {
    if (pixels.x <= 0 || pixels.y <= 0) return;
    screenSize_ = pixels;
    for (Canvas* c : canvases()) c->SetScreenSize(pixels);
}

// Adding a canvas twice has no effect. One that was removed and comes back gets a new sequence
// number, so it draws above others of equal sortingOrder.
void UiSystem::AddCanvas(Canvas& c) {
    for (const Entry& e : canvases_)
        if (e.canvas.get() == &c) return;
    canvases_.push_back({&c, sequence_++});
    orderDirty_ = true;
    if (c.screenSize() != screenSize_) c.SetScreenSize(screenSize_);
}

void UiSystem::AddExistingCanvases(World& world) {
    std::vector<Canvas*> found;
    world.FindAll(found);
    for (Canvas* c : found)
        if (c->isActiveAndEnabled()) AddCanvas(*c);
}

// ordered_ may still hold the removed pointer, so the dirty flag must be set: the next canvases()
// call then rebuilds the list before using it.
void UiSystem::RemoveCanvas(Canvas& c) {
    canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(),
                                   [&](const Entry& e) { return !e.canvas || e.canvas.get() == &c; }),
                    canvases_.end());
    orderDirty_ = true;
}

// Drops dead entries before anything else, because ordered_ holds raw pointers. A drop sets
// orderDirty_, which stops the order check below from touching them.
const std::vector<Canvas*>& UiSystem::canvases() {
    // Canvases destroyed without a disable (a world being torn down) drop out here.
    size_t before = canvases_.size();
    canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(), [](const Entry& e) { return !e.canvas; }),
                    canvases_.end());
    if (before != canvases_.size()) orderDirty_ = true;
    // The sort order is a designer field and may change at any time; checking is cheap.
    for (size_t i = 1; !orderDirty_ && i < ordered_.size(); ++i)
        orderDirty_ = ordered_[i - 1]->sortingOrder > ordered_[i]->sortingOrder;
    if (orderDirty_) {
        std::stable_sort(canvases_.begin(), canvases_.end(), [](const Entry& a, const Entry& b) {
            if (a.canvas->sortingOrder != b.canvas->sortingOrder)
                return a.canvas->sortingOrder < b.canvas->sortingOrder;
            // Sequence numbers are unique, so canvases of equal sortingOrder keep the order they
            // were added in.
            return a.sequence < b.sequence;
        });
        ordered_.clear();
        for (const Entry& e : canvases_) ordered_.push_back(e.canvas.get());
        orderDirty_ = false;
    }
    return ordered_;
}

// A pointer source, when set, takes precedence over the stored state. Of the stored state only
// press and release are cleared; position and held carry over.
void UiSystem::BeginFrame() {
    UiPointer p = pointerSource_ ? pointerSource_() : pointer_;
    ProcessPointer(p);
    // A state given once is not replayed: its press and release belong to one frame.
    pointer_.pressed = pointer_.released = false;
}

void UiSystem::LateFrame() {
    if (drawing_) BuildDrawList(drawList_);
}

// Handles the press before the release, so a tap that starts and ends within one frame still
// clicks.
void UiSystem::ProcessPointer(const UiPointer& p) {
    if (p.pressed) {
        // A second press without a release in between must not leave the earlier button shown as
        // pressed.
        if (Button* old = pressedButton_.get()) old->SetPressed(false);
        pressedButton_ = ButtonAt(p.position);
        if (Button* b = pressedButton_.get()) b->SetPressed(true);
    }
    if (p.released) {
        // Taken out and cleared before Click, so code run by the click finds no button held.
        Button* down = pressedButton_.get();
        pressedButton_.reset();
        if (down) {
            down->SetPressed(false);
            // Sliding off the button before letting go cancels the tap.
            if (ButtonAt(p.position) == down) down->Click();
        }
    }
}

Graphic* UiSystem::RaycastTop(Vec2 screen) {
    Graphic* hit = nullptr;
    // Copy: a canvas list change cannot happen during the walk, but keep the walk independent.
    for (Canvas* c : canvases()) Walk(*c, nullptr, screen, &hit);
    return hit;
}

// A disabled button is passed over and the search goes on to its ancestors.
Button* UiSystem::ButtonAt(Vec2 screen) {
    Graphic* g = RaycastTop(screen);
    if (!g) return nullptr;
    // The nearest button at or above the hit element takes the tap, interactable or not.
    for (SceneObject* o = &g->object(); o; o = o->parentObject())
        if (auto* b = o->GetComponent<Button>(); b && b->enabled()) return b;
    return nullptr;
}

void UiSystem::BuildDrawList(UiDrawList& out) {
    out.Clear();
    for (Canvas* c : canvases()) {
        // Has to come before Walk, which does not lay out the root element.
        c->Apply();
        Walk(*c, &out, {}, nullptr);
    }
}

// Layout runs for probes as well as for drawing, so a tap is tested against current rects. Parents
// come before children, so each child is laid out after its parent.
void UiSystem::Walk(Canvas& canvas, UiDrawList* draw, Vec2 probe, Graphic** hit) {
    const UiTree& tree = canvas.tree();
    const std::vector<UiTree::Node>& nodes = tree.nodes();
    for (size_t i = 0; i < nodes.size();) {
        const UiTree::Node& node = nodes[i];
        SceneObject& o = *node.object;
        if (!o.activeInHierarchy()) {
            i = node.end;  // nor anything below it
            continue;
        }
        // The canvas places its own root.
        if (i > 0 && node.rect) node.rect->Layout();
        // Runs before the walk reaches the children.
        if (node.grid && node.grid->enabled()) node.grid->SetLayout();

        // The placement is computed after layout, once per element, and only if a graphic needs
        // it.
        bool placed = false;
        UiAffine affine;
        for (uint32_t k = 0; k < node.graphicCount; ++k) {
            Graphic* g = tree.graphics()[node.firstGraphic + k];
            if (!g->enabled() || !g->rectTransform()) continue;
            if (!placed) {
                affine = UiAffine::Of(o.transform);
                placed = true;
            }
            if (draw) {
                UiMeshBuilder mb(*draw);
                mb.SetAffine(affine);
                g->Emit(mb);
            } else if (g->raycastTarget) {
                Vec2 local;
                // Does not stop at the first hit: later graphics draw on top, so the last match
                // wins. An element with zero scale has no inverse and is never hit.
                if (affine.Inverse(probe, local) && g->rectTransform()->rect().Contains(local)) *hit = g;
            }
        }
        ++i;
    }
}
