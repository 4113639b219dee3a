#include "ui/magic_text.h"

#include "anim/magic_lerp.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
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

Routine MagicText::AnimateRoutine() {
    if (moveCurve.length() == 0) {
        Log::Warning("MagicText should always have a moveCurve");
        world().TraceEvent("floating_text_without_curve", {{"object", name()}});
        co_return;
    }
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
