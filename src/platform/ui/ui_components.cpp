/*
 * Enters the six UI component types in the shared TypeRegistry; the strings are the names data
 * uses, so changing one breaks data that still has the old name.
 */
#include "platform/ui/ui_components.h"

#include "platform/core/type_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

void RegisterUiComponents() {
    TypeRegistry& r = TypeRegistry::Get();
    r.Register<Canvas>("Canvas");
    r.Register<RectTransform>("RectTransform");
    r.Register<UiImage>("UiImage");
    r.Register<Text>("Text");
    r.Register<Button>("Button");
    r.Register<GridLayoutGroup>("GridLayoutGroup");
}
