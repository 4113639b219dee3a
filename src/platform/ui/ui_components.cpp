#include "platform/ui/ui_components.h"

#include "platform/core/type_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

template <>
struct EnumNames<Canvas::ScaleMode> {
    static constexpr std::pair<Canvas::ScaleMode, const char*> kValues[] = {
        {Canvas::ScaleMode::ConstantPixelSize, "ConstantPixelSize"},
        {Canvas::ScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"}};
};
template <>
struct EnumNames<UiImage::Type> {
    static constexpr std::pair<UiImage::Type, const char*> kValues[] = {{UiImage::Type::Simple, "Simple"},
                                                                        {UiImage::Type::Filled, "Filled"}};
};
template <>
struct EnumNames<UiImage::FillMethod> {
    static constexpr std::pair<UiImage::FillMethod, const char*> kValues[] = {
        {UiImage::FillMethod::Horizontal, "Horizontal"},
        {UiImage::FillMethod::Vertical, "Vertical"},
        {UiImage::FillMethod::Radial360, "Radial360"}};
};
template <>
struct EnumNames<Text::HorizontalAlignment> {
    static constexpr std::pair<Text::HorizontalAlignment, const char*> kValues[] = {
        {Text::HorizontalAlignment::Left, "Left"},
        {Text::HorizontalAlignment::Center, "Center"},
        {Text::HorizontalAlignment::Right, "Right"}};
};
template <>
struct EnumNames<Text::VerticalAlignment> {
    static constexpr std::pair<Text::VerticalAlignment, const char*> kValues[] = {
        {Text::VerticalAlignment::Top, "Top"},
        {Text::VerticalAlignment::Middle, "Middle"},
        {Text::VerticalAlignment::Bottom, "Bottom"}};
};
template <>
struct EnumNames<GridLayoutGroup::Constraint> {
    static constexpr std::pair<GridLayoutGroup::Constraint, const char*> kValues[] = {
        {GridLayoutGroup::Constraint::Flexible, "Flexible"},
        {GridLayoutGroup::Constraint::FixedColumnCount, "FixedColumnCount"},
        {GridLayoutGroup::Constraint::FixedRowCount, "FixedRowCount"}};
};
template <>
struct EnumNames<GridLayoutGroup::Alignment> {
    using A = GridLayoutGroup::Alignment;
    static constexpr std::pair<A, const char*> kValues[] = {
        {A::UpperLeft, "UpperLeft"},   {A::UpperCenter, "UpperCenter"},   {A::UpperRight, "UpperRight"},
        {A::MiddleLeft, "MiddleLeft"}, {A::MiddleCenter, "MiddleCenter"}, {A::MiddleRight, "MiddleRight"},
        {A::LowerLeft, "LowerLeft"},   {A::LowerCenter, "LowerCenter"},   {A::LowerRight, "LowerRight"}};
};

void RegisterUiComponents() {
    ComponentRegistry& r = ComponentRegistry::Get();
    if (r.Find("Canvas")) return;

    r.Register<Canvas>("Canvas")
        .Field("scaleMode", &Canvas::scaleMode)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("scaleFactor", &Canvas::scaleFactor)
        .Field("sortingOrder", &Canvas::sortingOrder);

    r.Register<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("sizeDelta", &RectTransform::sizeDelta)
        .Field("anchoredPosition", &RectTransform::designAnchoredPosition_);

    r.Register<UiImage>("UiImage")
        .Field("color", &UiImage::color)
        .Field("raycastTarget", &UiImage::raycastTarget)
        .Field("imageType", &UiImage::imageType)
        .Field("fillMethod", &UiImage::fillMethod)
        .Field("fillAmount", &UiImage::fillAmount)
        .Field("fillOrigin", &UiImage::fillOrigin)
        .Field("fillClockwise", &UiImage::fillClockwise);

    r.Register<Text>("Text")
        .Field("text", &Text::text_)
        .Field("color", &Text::color)
        .Field("raycastTarget", &Text::raycastTarget)
        .Field("fontSize", &Text::fontSize)
        .Field("horizontalAlignment", &Text::horizontalAlignment)
        .Field("verticalAlignment", &Text::verticalAlignment)
        .Field("wordWrap", &Text::wordWrap)
        .Field("lineSpacing", &Text::lineSpacing);

    r.Register<Button>("Button")
        .Field("interactable", &Button::interactable)
        .Field("onClick", &Button::onClick)
        .Field("targetGraphic", &Button::targetGraphic)
        .Field("normalColor", &Button::normalColor)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor)
        .Method("Click", &Button::Click);

    r.Register<GridLayoutGroup>("GridLayoutGroup")
        .Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("paddingLeft", &GridLayoutGroup::paddingLeft)
        .Field("paddingRight", &GridLayoutGroup::paddingRight)
        .Field("paddingTop", &GridLayoutGroup::paddingTop)
        .Field("paddingBottom", &GridLayoutGroup::paddingBottom)
        .Field("constraint", &GridLayoutGroup::constraint)
        .Field("constraintCount", &GridLayoutGroup::constraintCount)
        .Field("childAlignment", &GridLayoutGroup::childAlignment);
}
