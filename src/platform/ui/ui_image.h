#pragma once
// A UI image: a sprite (or plain colour) stretched over its rect, optionally filled only in
// part for bars, meters and countdown rings. The class is UiImage because `Image` is the
// engine's pixel data (platform/core/image.h); scene data names it "UiImage".

#include <memory>

#include "platform/core/image.h"
#include "platform/ui/graphic.h"

class UiImage final : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod {
        Horizontal,  ///< from the left (fillOrigin 0) or the right (1)
        Vertical,    ///< from the bottom (fillOrigin 0) or the top (1)
        Radial360,   ///< a sweep around the centre starting at the top
    };

    /// Picture to draw; null draws plain `color`.
    std::shared_ptr<const Sprite> sprite;
    /// Simple draws the whole rect; Filled draws `fillAmount` of it ("imageType" in data: "type" names the component).
    Type imageType = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// Part drawn with the Filled type, 0..1.
    float fillAmount = 1;
    /// Edge the linear fills start from (see FillMethod).
    int fillOrigin = 0;
    /// Direction of the radial sweep seen on screen.
    bool fillClockwise = true;

    void Emit(UiMeshBuilder& out) override;

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<UiImage>& type);

private:
    void EmitRadial(UiMeshBuilder& out, Vec2 min, Vec2 size, float amount);
};
