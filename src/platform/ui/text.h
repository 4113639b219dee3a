#pragma once
// A text label: DejaVu Sans Bold from the shared atlas, aligned in its rect, optionally wrapped
// at spaces, with inline pictures through "<sprite=N>" (sprite N of the label's sprite set; the
// default set's sprite 0 is the coin icon). Other text between angle brackets is shown as is.
//
//   coinsText->SetText("{0}", coins);            // "1234"
//   priceText->SetText("{0:#,0} <sprite=0>", 1500); // "1,500" and the coin
//
// The layout is worked out when the text, the size or the rect change, and kept; drawing a
// steady label costs only its quads.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "anim/base/vec.h"
#include "platform/ui/graphic.h"
#include "platform/ui/sprite_set.h"
#include "platform/ui/text_format.h"

class Font;

class Text final : public Graphic {
public:
    enum class HorizontalAlignment { Left, Center, Right };
    enum class VerticalAlignment { Top, Middle, Bottom };

    Text() { raycastTarget = false; }  // labels let taps through to what lies under them

    /// Height of a line's glyphs (ascent to descent) in the rect's units.
    float fontSize = 36;
    HorizontalAlignment horizontalAlignment = HorizontalAlignment::Center;
    VerticalAlignment verticalAlignment = VerticalAlignment::Middle;
    /// Breaks lines at spaces (or inside a word too long for a line) to fit the rect's width.
    bool wordWrap = false;
    /// Multiplier of the font's line height.
    float lineSpacing = 1;
    /// Pictures for "<sprite=N>"; null uses the default set (the coin icon).
    std::shared_ptr<const SpriteSet> spriteSet;
    /// Colour of an outline around the glyphs, so that a label reads on any background; alpha 0
    /// (the default) draws none. Its alpha is multiplied by the label's.
    Rgba outlineColor = Rgba::Clear();
    /// Width of the outline, UI units.
    float outlineWidth = 0;
    /// Colour of a drop shadow under the glyphs; alpha 0 (the default) draws none.
    Rgba shadowColor = Rgba::Clear();
    /// Offset of the shadow, UI units (x right, y up).
    Vec2 shadowOffset{0, 0};

    const std::string& text() const { return text_; }
    void SetText(std::string s) { text_ = std::move(s); }
    /// Sets the text from a composite format ("{0}", "{0:#,0}") and its arguments.
    template <class A0, class... A>
    void SetText(std::string_view format, const A0& a0, const A&... rest) {
        text_ = Format(format, a0, rest...);
    }

    /// One laid-out quad in the rect's local units.
    struct Quad {
        Vec2 min, max;         ///< local units
        float u0, v0, u1, v1;  ///< texture rectangle (v = 0 at the top)
        int sprite = -1;       ///< index in the sprite set; -1 for a glyph
    };
    /// The laid-out quads for the current text and rect (glyphs and inline sprites in order).
    const std::vector<Quad>& Layout();
    /// Width and height the text takes, local units (after wrapping).
    Vec2 textSize() {
        Layout();
        return textSize_;
    }

    void Emit(UiMeshBuilder& out) override;

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<Text>& type);

private:
    struct Key {
        float fontSize = 0, lineSpacing = 0;
        Vec2 size;
        HorizontalAlignment h{};
        VerticalAlignment v{};
        bool wrap = false;
        const SpriteSet* sprites = nullptr;
        bool operator==(const Key&) const = default;
    };
    void Build(const Font& font, const SpriteSet& set, Vec2 rectMin, Vec2 rectSize);
    /// The glyph quads again, moved by `offset` and drawn in `color` (outline and shadow).
    void EmitGlyphCopy(UiMeshBuilder& out, const Font& font, Vec2 offset, Rgba color) const;

    std::string text_;
    Key built_;
    std::string builtText_;
    bool hasLayout_ = false;
    std::vector<Quad> quads_;
    Vec2 textSize_;
};
