#pragma once
// A UI image: a sprite (or plain colour) stretched over its rect, optionally filled only in
// part for bars, meters and countdown rings. A sliced image keeps the sprite's border (its
// rounded corners) at its size and stretches only the middle, so one small picture makes
// panels and buttons of any size; a sliced image can be filled linearly too (rounded bars). The class is UiImage because `Image` is the
// engine's pixel data (platform/core/image.h); scene data names it "UiImage".

#include <memory>

#include "platform/core/image.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_sprites.h"

struct UiRect;

class UiImage final : public Graphic {
public:
    enum class Type { Simple, Filled, Sliced };
    enum class FillMethod {
        Horizontal,  ///< from the left (fillOrigin 0) or the right (1)
        Vertical,    ///< from the bottom (fillOrigin 0) or the top (1)
        Radial360,   ///< a sweep around the centre starting at the top
    };

    /// Picture to draw, by name in data (ui_sprites.h); null draws plain `color`.
    std::shared_ptr<const Sprite> sprite;
    /// Simple draws the whole rect; Filled draws `fillAmount` of it; Sliced keeps the sprite's
    /// border ("imageType" in data: "type" names the component).
    Type imageType = Type::Simple;
    /// Sliced: UI units per pixel of the sprite's border (2 draws its corners twice as large).
    float sliceScale = 1;
    /// Sliced: also fill linearly by `fillAmount` along `fillMethod` (bars with round ends).
    bool fillSliced = false;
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
    /// The nine cells of a sliced sprite over `r`, cut to the fractions f0..f1 of the rect.
    void EmitSliced(UiMeshBuilder& out, const UiRect& r, Vec2 f0, Vec2 f1);
};
