#pragma once
// The root of a screen-space UI: a full-screen rect whose children are laid out in reference
// units. With "scale with screen size" one reference unit becomes `scale()` screen pixels,
// chosen from the screen's width, its height or a blend of both, or so that the reference
// rect just fits inside the screen (expand) or just covers it (shrink); the canvas writes that scale
// into its Transform's local scale and puts its pivot at the screen centre, so the world x and
// y of every element below it are screen pixels.
//
// A canvas sits at the scene root. Canvases are drawn in increasing `sortingOrder`, then in the
// order they were enabled; later ones cover earlier ones and win taps.

#include "anim/base/vec.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/ui_tree.h"

class RectTransform;
class UiSystem;

class Canvas final : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    /// How "scale with screen size" weighs the two sides of the screen.
    enum class ScreenMatchMode {
        /// `matchWidthOrHeight` says which side the scale follows.
        MatchWidthOrHeight,
        /// The smaller of the two ratios: the whole reference rect fits on the screen, whatever
        /// its shape, and the canvas grows along the other side (a portrait layout in a
        /// landscape window keeps every element on screen).
        Expand,
        /// The larger of the two ratios: the reference rect covers the screen, part of it off.
        Shrink,
    };

    /// How reference units map to pixels.
    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    /// Layout resolution in reference units (portrait phone).
    Vec2 referenceResolution{1080, 1920};
    /// Which side of the screen the scale follows.
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    /// With MatchWidthOrHeight: 0 follows the screen width, 1 the height, between blends them
    /// (logarithmically).
    float matchWidthOrHeight = 0;
    /// Pixels per unit with the constant pixel size mode.
    float scaleFactor = 1;
    /// Drawing order among canvases; higher is drawn later (on top).
    int sortingOrder = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    /// Sets the screen size in pixels and lays the canvas out again. The UI system forwards
    /// the window size here; without one a canvas assumes the reference resolution.
    void SetScreenSize(Vec2 pixels);
    Vec2 screenSize() const { return screenSize_; }
    /// Screen pixels per reference unit.
    float scale() const;
    /// Size of the canvas rect in reference units (the screen divided by the scale).
    Vec2 size() const;
    /// Places the canvas root over the screen and re-anchors every element below it.
    void Apply();
    /// The rect of the canvas root.
    RectTransform* rectTransform() const { return rect_.get(); }
    /// The canvas's elements in drawing order, up to date with the tree.
    const UiTree& tree() {
        tree_.Refresh(object());
        return tree_;
    }

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<Canvas>& type);

private:
    /// What the scale is worked out from: every rect below asks for it on every frame.
    struct ScaleKey {
        ScaleMode mode;
        ScreenMatchMode matchMode;
        Vec2 reference, screen;
        float match, factor;
        bool operator==(const ScaleKey&) const = default;
    };
    float WorkOutScale() const;

    Vec2 screenSize_{1080, 1920};
    Ref<RectTransform> rect_;
    UiTree tree_;
    mutable ScaleKey scaleKey_{};
    mutable float scale_ = 0;
    mutable bool scaleKnown_ = false;
};
