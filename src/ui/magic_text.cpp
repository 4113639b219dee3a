#include "ui/magic_text.h"

#include <algorithm>
#include <cmath>

#include "anim/magic_lerp.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "platform/core/type_registry.h"

void MagicText::Start() {
    if (animateOnAwake) Animate();
}

Text* MagicText::text() {
    if (!text_) text_ = GetComponent<Text>();
    return text_.get();
}

void MagicText::Animate() { StartRoutine(AnimateRoutine()); }

namespace {
constexpr float kScreenMargin = 0.04f;  // of the screen width, kept clear on each side
constexpr float kLeastShrink = 0.75f;   // a text shrinks this far on one line before it wraps
constexpr int kScaleSamples = 32;       // points of the scale curve searched for its peak
constexpr float kFitSlack = 0.995f;     // a fitted width stays clear of rounding at the wrap

/// Width of `label`'s text laid out on the lines that `text` gives it, unwrapped; local units.
float UnwrappedWidth(Text& label, const std::string& text) {
    const std::string shown = label.text();
    const bool wrap = label.wordWrap;
    label.wordWrap = false;
    label.SetText(text);
    const float width = label.textSize().x;
    label.SetText(shown);
    label.wordWrap = wrap;
    return width;
}
}  // namespace

float MagicText::LargestGrowth() const {
    const float from = std::abs(transform().localScale().x);
    if (!changeScale || scaleCurve.length() == 0 || from <= 0) return 1;
    // The scale runs from the current one to the target along the curve, which may overshoot.
    const float duration = scaleCurve[scaleCurve.length() - 1].time;
    float peak = 1;
    for (int i = 0; i <= kScaleSamples; ++i) {
        const float v = scaleCurve.Evaluate(duration * static_cast<float>(i) / kScaleSamples);
        peak = std::max(peak, std::abs(from + (scaleTarget - from) * v) / from);
    }
    return std::max(peak, std::abs(scaleTarget) / from);
}

void MagicText::FitToScreen() {
    Text* label = text();
    RectTransform* rect = GetComponent<RectTransform>();
    const float pixelsPerUnit = std::abs(transform().lossyScale().x) * LargestGrowth();
    if (!label || !rect || pixelsPerUnit <= 0 || label->text().empty()) return;
    // The room round the text's centre, where it starts and where it drifts to, in pixels.
    const float w = static_cast<float>(Screen::width());
    const float x0 = transform().position().x, x1 = x0 + xMovement * w;
    const float half = std::min({x0, w - x0, x1, w - x1}) - kScreenMargin * w;
    if (half <= 0) return;
    const float room = 2 * half / pixelsPerUnit;  // local units
    const float natural = UnwrappedWidth(*label, label->text());
    if (natural <= room) return;
    if (natural * kLeastShrink <= room) {
        label->fontSize *= kFitSlack * room / natural;
        return;
    }
    // On lines broken at spaces, the longest word shrinking the whole text when even it is too wide.
    std::string words = label->text();
    std::replace(words.begin(), words.end(), ' ', '\n');
    const float widestWord = UnwrappedWidth(*label, words);
    if (widestWord > kFitSlack * room) label->fontSize *= kFitSlack * room / widestWord;
    label->wordWrap = true;
    rect->sizeDelta.x += room - rect->size().x;
}

Routine MagicText::AnimateRoutine() {
    if (moveCurve.length() == 0) {
        Log::Warning("MagicText should always have a moveCurve");
        world().TraceEvent("floating_text_without_curve", {{"object", name()}});
        co_return;
    }
    FitToScreen();
    Text* label = text();
    if (changeColor && label) {
        Ref<Text> t = label;
        MagicLerp::ColorLerp(
            label->color, targetColor, colorCurve,
            [t](Rgba c) {
                if (t) t->color = c;
                return c;
            },
            *this);
    }
    if (changeScale) {
        Transform* tr = &transform();
        MagicLerp::Vector3Lerp(
            tr->localScale(), Vec3(scaleTarget, scaleTarget, scaleTarget), scaleCurve,
            [tr](Vec3 s) {
                tr->SetLocalScale(s);
                return s;
            },
            *this);
    }
    if (fadeImage && image) {
        Ref<UiImage> img = image;
        Rgba from = img->color;
        Rgba to = from;
        to.a = 0;
        MagicLerp::ColorLerp(
            from, to, colorCurve,
            [img](Rgba c) {
                if (img) img->color = c;
                return c;
            },
            *this);
    }
    // The lerps above run on this component, so they end with its object; the transform they
    // write is this object's own.
    Transform* tr = &transform();
    Vec3 start = tr->position();
    Vec3 target = start + Vec3(xMovement * static_cast<float>(Screen::width()),
                               yMovement * static_cast<float>(Screen::height()), 0);
    // Started in a statement of its own and awaited by handle: GCC 12 destroys the captures of
    // a lambda that is a temporary inside a co_await expression twice.
    RoutineHandle drift = MagicLerp::Vector3Lerp(
        start, target, moveCurve,
        [tr](Vec3 p) {
            tr->SetPosition(p);
            return p;
        },
        *this);
    co_await drift;
    world().TraceEvent("floating_text_removed", {{"object", name()}, {"text", label ? label->text() : ""}});
    world().Destroy(&object());
}

void MagicText::Describe(TypeBuilder<MagicText>& type) {
    type.Doc(
            "A HUD text that drifts, optionally changes colour and scale, fades a companion image, then removes "
            "itself; its lifetime is the move curve's last key")
        .Field("animateOnAwake", &MagicText::animateOnAwake, "Animate on the first frame without being asked")
        .Field("xMovement", &MagicText::xMovement, "Horizontal drift as a fraction of the screen width")
        .Field("yMovement", &MagicText::yMovement, "Vertical drift as a fraction of the screen height")
        .Field("moveCurve", &MagicText::moveCurve,
               "Progress 0..1 of the drift over time in s; its last key is the lifetime (needed: a warning without)")
        .Field("changeColor", &MagicText::changeColor, "Animate the text colour")
        .Field("targetColor", &MagicText::targetColor, "Final text colour")
        .Field("colorCurve", &MagicText::colorCurve, "Progress of the colour change over time, also the image fade")
        .Field("changeScale", &MagicText::changeScale, "Animate the scale")
        .Field("scaleTarget", &MagicText::scaleTarget, "Final uniform scale", Range{0, 1000})
        .Field("scaleCurve", &MagicText::scaleCurve, "Progress of the scale change over time")
        .Field("fadeImage", &MagicText::fadeImage, "Fade out the image")
        .Field("image", &MagicText::image, "Companion image to fade")
        .Method("Animate", &MagicText::Animate, "Starts the animation; the object goes when the drift ends");
}
