/*
 * Runs two endless yoyo tweens while the widget is enabled, one on its scale and an optional one
 * on its anchored height. OnDisable kills both and restores the rest pose, so each showing starts
 * from the same place.
 */
#include "ui/pulse.h"

#include "platform/core/type_registry.h"
#include "platform/ui/rect_transform.h"

void Pulse::OnEnable() {
    transform().SetLocalScale({1, 1, 1});
    // Starts from the scale of 1 set above; each loop runs back the way it came.
    swell_ = Tween::Scale(transform(), scale, duration).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
    // The bob moves the anchored position, which the layout keeps when the screen changes.
    RectTransform* rt = GetComponent<RectTransform>();
    if (rise == 0 || !rt) return;
    Ref<RectTransform> rect(rt);
    // The height to bob from and return to: with rest y 100 and rise 10 it moves between 100 and
    // 110.
    rest_ = rt->anchoredPosition();
    bob_ = Tween::To([rect] { return rect ? rect->anchoredPosition().y : 0.0f; },
                     [rect](float y) {
                         // Only y is written; x is read afresh, so horizontal moves made elsewhere
                         // survive.
                         if (rect) rect->SetAnchoredPosition({rect->anchoredPosition().x, y});
                     },
                     rest_.y + rise, duration)
               .SetTarget(rect)
               .SetEase(Ease::InOutSine)
               .SetLoops(-1, LoopType::Yoyo);
}

void Pulse::OnDisable() {
    swell_.Kill();
    transform().SetLocalScale({1, 1, 1});
    // rest_ is set only when a bob was started, so it is restored only then.
    if (bob_.IsActive()) {
        bob_.Kill();
        if (RectTransform* rt = GetComponent<RectTransform>()) rt->SetAnchoredPosition(rest_);
    }
}

void Pulse::Describe(TypeBuilder<Pulse>& type) {
    type.Doc("Swells and shrinks (and optionally bobs) while shown, to draw the eye")
        .Field("scale", &Pulse::scale, "Scale at the height of a swell (rest: 1)", Range{0, 10})
        .Field("duration", &Pulse::duration, "Seconds of one swell", Unit::kSeconds, Range{0.01, 100})
        .Field("rise", &Pulse::rise, "UI units it bobs up at the height of a swell", Unit::kUiUnits,
               Range{-1000, 1000});
}
