#pragma once
// Base of every drawn UI element (images and text labels): a colour, whether it catches taps,
// and the geometry it adds to the draw list in its rect's local units.

#include "anim/base/rgba.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

class RectTransform;
class UiMeshBuilder;

class Graphic : public Component {
public:
    /// Colour multiplied with the picture (straight alpha, 0..1 each).
    Rgba color = Rgba::White();
    /// Whether taps hit this element (and so reach a button on it or above it). Taps hit the
    /// whole rect, whatever is drawn in it, even at alpha 0.
    bool raycastTarget = true;

    /// The rect this graphic fills (null on an object without one: nothing is drawn).
    RectTransform* rectTransform() const;
    /// Multiplier set by a button's colour states; not designer data.
    void SetTint(Rgba tint) { tint_ = tint; }
    Rgba tint() const { return tint_; }
    /// Colour that reaches the vertices: `color` times the tint.
    Rgba drawColor() const { return color * tint_; }

    /// Adds this graphic's geometry; the builder already holds the element's placement.
    virtual void Emit(UiMeshBuilder& out) = 0;

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<Graphic>& type);

private:
    Rgba tint_ = Rgba::White();
    mutable Ref<RectTransform> rect_;
};
