/*
 * Turns the screen size into a scale and a root rect, then lays out the elements below. Awake
 * claims the RectTransform, OnEnable registers with the UI system and SetScreenSize takes later
 * sizes; each ends in Apply, which writes the transform and the root's size. A scale field changed
 * directly alters scale() at once, but the root keeps its old placement until Apply runs again.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "anim/base/mathf.h"
#include "platform/core/world.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "platform/core/type_registry.h"

void Canvas::Awake() {
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) rt = object().AddComponent<RectTransform>();
    rect_ = rt;
    rect_->drivenBy_ = this;
    // Apply puts the transform at the middle of the screen, so the rect covers the screen only
    // with a central pivot.
    rect_->pivot = {0.5f, 0.5f};
    rect_->placed_ = true;
    if (UiSystem* ui = world().Get<UiSystem>()) screenSize_ = ui->screenSize();
    Apply();
}

void Canvas::OnEnable() {
    // Looked up each time rather than kept: the system may go before this canvas does.
    if (UiSystem* ui = world().Get<UiSystem>()) {
        // The screen may have changed while the canvas was disabled and off the system's list, so
        // the size is read again before Apply.
        screenSize_ = ui->screenSize();
        ui->AddCanvas(*this);
    }
    Apply();
}

void Canvas::OnDisable() {
    if (UiSystem* ui = world().Get<UiSystem>()) ui->RemoveCanvas(*this);
}

void Canvas::SetScreenSize(Vec2 pixels) {
    if (pixels.x <= 0 || pixels.y <= 0) return;  // a minimised window keeps the last layout
    screenSize_ = pixels;
    Apply();
}

float Canvas::scale() const {
    const ScaleKey key{scaleMode, screenMatchMode, referenceResolution, screenSize_, matchWidthOrHeight, scaleFactor};
    // The key holds every input by value, so the public fields can be changed freely without
    // anything having to reset the cache.
    if (scaleKnown_ && key == scaleKey_) return scale_;
    scale_ = WorkOutScale();
    scaleKey_ = key;
    scaleKnown_ = true;
    return scale_;
}

// A scale factor or reference side of zero or less falls back to 1, which keeps the division in
// size() valid.
float Canvas::WorkOutScale() const {
    if (scaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
    const float byWidth = screenSize_.x / referenceResolution.x;
    const float byHeight = screenSize_.y / referenceResolution.y;
    // For a 1920 x 1080 screen and the default reference the ratios are about 1.78 and 0.5625.
    // Expand takes 0.5625, making the canvas about 3413 x 1920 units.
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
            return std::min(byWidth, byHeight);
        case ScreenMatchMode::Shrink:
            return std::max(byWidth, byHeight);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    // A logarithmic blend keeps a half-way match fair: doubling one side and halving the
    // other gives the same scale.
    return std::exp2(Mathf::Lerp(std::log2(byWidth), std::log2(byHeight), Mathf::Clamp01(matchWidthOrHeight)));
}

Vec2 Canvas::size() const {
    float s = scale();
    return screenSize_ / s;
}

void Canvas::Apply() {
    RectTransform* rt = rect_.get();
    if (!rt) return;
    float s = scale();
    Transform& t = transform();
    t.SetLocalPosition({screenSize_.x * 0.5f, screenSize_.y * 0.5f, 0});
    t.SetLocalRotation(Quat::Identity());
    t.SetLocalScale({s, s, s});
    // Set before the loop, so the elements are laid out with the root already at its new size.
    rt->sizeDelta = size();
    // Every element below, inactive ones too, parents first (node 0 is the canvas itself).
    const std::vector<UiTree::Node>& nodes = tree().nodes();
    for (size_t i = 1; i < nodes.size(); ++i)
        if (RectTransform* r = nodes[i].rect) r->Layout();
}

template <>
struct EnumNames<Canvas::ScaleMode> {
    static constexpr std::pair<Canvas::ScaleMode, const char*> kValues[] = {
        {Canvas::ScaleMode::ConstantPixelSize, "ConstantPixelSize"},
        {Canvas::ScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"}};
};

template <>
struct EnumNames<Canvas::ScreenMatchMode> {
    static constexpr std::pair<Canvas::ScreenMatchMode, const char*> kValues[] = {
        {Canvas::ScreenMatchMode::MatchWidthOrHeight, "MatchWidthOrHeight"},
        {Canvas::ScreenMatchMode::Expand, "Expand"},
        {Canvas::ScreenMatchMode::Shrink, "Shrink"}};
};

void Canvas::Describe(TypeBuilder<Canvas>& type) {
    type.Doc("The root of a screen-space UI: lays its children out in reference units scaled to the screen")
        .Field("scaleMode", &Canvas::scaleMode, "How reference units map to pixels")
        .Field("referenceResolution", &Canvas::referenceResolution, "Layout resolution (portrait phone)",
               Unit::kUiUnits, Range{1, 100000})
        .Field("screenMatchMode", &Canvas::screenMatchMode,
               "ScaleWithScreenSize: MatchWidthOrHeight follows matchWidthOrHeight; Expand fits the whole reference "
               "rect on the screen; Shrink covers the screen with it")
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight,
               "MatchWidthOrHeight: 0 follows the screen width, 1 the height, between blends them", Range{0, 1})
        .Field("scaleFactor", &Canvas::scaleFactor, "Pixels per unit with ConstantPixelSize", Range{0.001, 1000})
        .Field("sortingOrder", &Canvas::sortingOrder, "Drawing order among canvases; higher is drawn on top");
}
