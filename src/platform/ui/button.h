#pragma once
// A tappable control. A tap is a press and a release of the primary pointer both on this
// button (the topmost element under the pointer, or an element below the button in the tree).
// The UI system detects taps; the pointer itself is not consumed, so the game still sees the
// press and release as usual.
//
// The button tints its target graphic by state (normal, pressed, not interactable); the tint
// multiplies the graphic's own colour, which stays the game's to set.

#include "anim/base/rgba.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/event_list.h"

class Graphic;

class Button final : public Component {
public:
    /// Whether taps fire `onClick` (the tappable flag).
    bool interactable = true;
    /// Calls made on a tap.
    EventList onClick;
    /// Graphic tinted by state; the graphic on the same object when unset.
    Ref<Graphic> targetGraphic;
    /// Tint while idle.
    Rgba normalColor = Rgba::White();
    /// Tint while the pointer holds the button down.
    Rgba pressedColor{0.78f, 0.78f, 0.78f, 1};
    /// Tint while not interactable.
    Rgba disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;

    /// Fires `onClick` as a tap would (when interactable and active). Bots and tests use it.
    void Click();
    /// Held down by the pointer right now (set by the UI system).
    bool pressed() const { return pressed_; }
    void SetPressed(bool p) {
        pressed_ = p;
        ApplyTint();
    }

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<Button>& type);

private:
    void ApplyTint();
    bool pressed_ = false;
};
