/*
 * Finds the rect a graphic fills and registers the fields all graphics share.
 */
#include "platform/ui/graphic.h"

#include "platform/ui/rect_transform.h"
#include "platform/core/type_registry.h"

RectTransform* Graphic::rectTransform() const {
    // Looked up again while null, so a rect added later is found.
    if (!rect_) rect_ = GetComponent<RectTransform>();
    return rect_.get();
}

void Graphic::Describe(TypeBuilder<Graphic>& type) {
    type.Field("color", &Graphic::color, "Colour of the element (a button's tint multiplies it)")
        .Field("raycastTarget", &Graphic::raycastTarget, "Catches taps; false lets them through to what lies under it");
}
