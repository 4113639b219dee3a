#pragma once
// The screen-space UI of a world: keeps the canvases, forwards the screen size to them, turns
// the primary pointer into button taps at the start of each frame, and after the late updates
// builds the draw list the renderer draws.
//
//   UiSystem ui;
//   World world;
//   world.AddSystem(&ui);                         // before the UI's scenes load
//   ui.SetScreenSize({w, h});                     // when the window size changes
//   ui.SetPointerSource([&] { return PointerNow(); });  // or ui.SetPointer(...) each frame
//   world.Frame(dt);  renderer.DrawUi(ui.drawList());
//
// Drawing order: canvases by sortingOrder (then the order they were enabled); inside a canvas
// depth first, a parent before its children, children in sibling order. Inactive objects and
// disabled graphics draw nothing and catch no taps. The topmost tap target is the last drawn.

#include <functional>
#include <vector>

#include "anim/base/vec.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/ui_draw_list.h"

class Button;
class Canvas;
class Graphic;

/// The primary pointer for one frame (the first finger, or the left mouse button).
struct UiPointer {
    bool held = false;      ///< down now
    bool pressed = false;   ///< went down this frame
    bool released = false;  ///< went up this frame
    Vec2 position;          ///< screen pixels from the bottom left
};

class UiSystem final : public FindableSystem<UiSystem> {
public:
    UiSystem() = default;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    /// Window size in pixels; every canvas is laid out again at once.
    void SetScreenSize(Vec2 pixels);
    Vec2 screenSize() const { return screenSize_; }

    /// This frame's pointer, used by the next BeginFrame (then its press and release are spent).
    void SetPointer(const UiPointer& p) { pointer_ = p; }
    /// Where BeginFrame reads the pointer from instead, when set (the input layer).
    void SetPointerSource(std::function<UiPointer()> source) { pointerSource_ = std::move(source); }

    void BeginFrame() override;
    void LateFrame() override;

    /// Runs press and release of one pointer state: a release on the button pressed fires it.
    void ProcessPointer(const UiPointer& p);
    /// Rebuilds `out` for the current state of the canvases.
    void BuildDrawList(UiDrawList& out);
    /// The list built after the last frame's late updates.
    const UiDrawList& drawList() const { return drawList_; }
    /// Whether the last frame's LateFrame builds the draw list (off: only taps, for headless runs).
    void SetDrawing(bool on) { drawing_ = on; }

    /// Topmost tap target under a screen point, or null.
    Graphic* RaycastTop(Vec2 screen);
    /// The button a tap at a screen point reaches, or null.
    Button* ButtonAt(Vec2 screen);

    /// Canvases register themselves while enabled, with the UI system their world has.
    void AddCanvas(Canvas& c);
    /// Registers the enabled canvases of a world made before this system was added to it.
    void AddExistingCanvases(World& world);
    void RemoveCanvas(Canvas& c);
    /// Enabled canvases in drawing order.
    const std::vector<Canvas*>& canvases();

private:
    struct Entry {
        Ref<Canvas> canvas;
        uint64_t sequence;
    };
    /// Lays out a canvas's active elements and draws them into `draw`, or (without one) finds
    /// the topmost tap target under `probe`.
    void Walk(Canvas& canvas, UiDrawList* draw, Vec2 probe, Graphic** hit);

    Vec2 screenSize_{1080, 1920};
    UiPointer pointer_;
    std::function<UiPointer()> pointerSource_;
    Ref<Button> pressedButton_;
    std::vector<Entry> canvases_;
    std::vector<Canvas*> ordered_;
    uint64_t sequence_ = 0;
    bool orderDirty_ = true;
    bool drawing_ = true;
    UiDrawList drawList_;
};
