#include "platform/ui/graphic.h"

#include "platform/ui/rect_transform.h"

RectTransform* Graphic::rectTransform() const {
    if (!rect_) rect_ = GetComponent<RectTransform>();
    return rect_.get();
}
