/*
 * Turns a label's string into textured quads and hands them to the mesh builder. Parse splits the
 * string into characters and inline sprites, PlaceItems sets them along lines, MeasureLines finds
 * the line widths, and Build aligns the lines in the rect and stores the quads. Layout guards that
 * chain with a key of its inputs, so an unchanged label reuses its quads. Emit calls Layout before
 * drawing, because the shadow and outline passes read the stored quads directly.
 */
#include "platform/ui/text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "anim/base/mathf.h"
#include "platform/ui/font.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_mesh_builder.h"
#include "platform/core/type_registry.h"

namespace {
// One unit of the text: a code point, or an inline sprite (sprite >= 0).
struct Item {
    uint32_t cp = 0;
    int sprite = -1;
};

// Needs i < s.size() and moves i past at least one byte, so the caller's loop always ends. For the
// bytes C3 A9, the lead leaves 3 and the result is (3 << 6) | 0x29 = 0xE9.
uint32_t DecodeUtf8(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed: it is decoded next as a character of its own, so a
        // cut-off sequence does not swallow the text after it.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

std::vector<Item> Parse(std::string_view s) {
    std::vector<Item> items;
    for (size_t i = 0; i < s.size();) {
        if (s[i] == '<' && s.substr(i, 8) == "<sprite=") {
            size_t close = s.find('>', i);
            std::string_view num =
                close == std::string_view::npos ? std::string_view{} : s.substr(i + 8, close - i - 8);
            // At most five digits, which keeps atoi within int. A tag that fails this test is not
            // an error; its '<' and the rest appear as ordinary characters.
            bool digits = !num.empty() && num.size() < 6 &&
                          std::all_of(num.begin(), num.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (digits) {
                items.push_back({0, std::atoi(std::string(num).c_str())});
                i = close + 1;
                continue;
            }
        }
        items.push_back({DecodeUtf8(s, i), -1});
    }
    return items;
}

// Only the plain space is a place to wrap; a tab or a no-break space does not count.
bool IsSpace(const Item& it) { return it.sprite < 0 && it.cp == ' '; }

/// Sizes of the font at the label's size, in UI units.
struct Metrics {
    // With a font baked at 64 and a label size of 32 this is 0.5.
    float k;  // font units to UI units
    // Build subtracts descent to get the block height, so depth below the baseline is a negative
    // number.
    float ascent, descent, lineHeight;
    // Inline pictures stand on the baseline and rise to the ascent, keeping their aspect.
    float spriteHeight;
    float fontSize;
};

/// One item placed on its line: pen position and extent within the line.
struct Placed {
    // The pen moves on by `advance`, while `width` is the extent used for wrapping and alignment.
    // `glyph` is null for sprites only.
    Item item;
    const FontGlyph* glyph = nullptr;
    float x = 0, advance = 0, width = 0;
};
// A half-open range. The newline itself is not placed, so an empty line has begin equal to end.
struct Line {
    size_t begin = 0, end = 0;  // into the placed items
    float width = 0;
};
struct LaidOut {
    std::vector<Placed> placed;
    std::vector<Line> lines;
};

float SpriteWidth(const SpriteSet& set, int index, float spriteHeight) {
    // An index outside the set takes no width, and AddLineQuads skips it as well.
    if (index < 0 || static_cast<size_t>(index) >= set.sprites.size()) return 0.0f;
    const Sprite& s = set.sprites[static_cast<size_t>(index)];
    float aspect = s.size.y > 0 ? s.size.x / s.size.y : 1.0f;
    return spriteHeight * aspect;
}

/// Places the items along lines: a new line at '\n' and, with `wrap`, where an item would
/// cross `width` (after the last space of the line, or before the item inside a long word).
void PlaceItems(const std::vector<Item>& items, const Font& font, const SpriteSet& set, const Metrics& m, bool wrap,
                float width, LaidOut& out) {
    std::vector<Placed>& placed = out.placed;
    std::vector<Line>& lines = out.lines;
    placed.reserve(items.size());
    lines.assign(1, Line{});
    float pen = 0;
    const FontGlyph* prev = nullptr;
    for (const Item& it : items) {
        // This reference is invalid after lines.push_back, so both branches below write line.end
        // before they add a line.
        Line& line = lines.back();
        if (it.sprite < 0 && it.cp == '\n') {
            line.end = placed.size();
            lines.push_back({placed.size(), placed.size(), 0});
            pen = 0;
            prev = nullptr;
            continue;
        }
        Placed p{it};
        if (it.sprite >= 0) {
            p.width = SpriteWidth(set, it.sprite, m.spriteHeight);
            p.advance = p.width + m.fontSize * 0.05f;
            // Kerning applies between two glyphs, so a sprite breaks the pair.
            prev = nullptr;
        } else {
            p.glyph = font.Glyph(it.cp);
            // A character without a glyph is dropped and takes no space; prev stays, so its
            // neighbours are kerned as a pair.
            if (!p.glyph) continue;
            if (prev) pen += font.Kerning(*prev, *p.glyph) * m.k;
            p.advance = p.glyph->advance * m.k;
            // The ink of a glyph can reach beyond its advance; the larger value keeps it inside
            // the wrap width.
            p.width = std::max(p.glyph->x1 * m.k, p.advance);
            prev = p.glyph;
        }
        // Spaces do not start a new line but hang past the edge. The last condition leaves at
        // least one item on a line, so a rect narrower than a glyph does not produce empty lines.
        if (wrap && !IsSpace(it) && pen + p.width > width && placed.size() > line.begin) {
            size_t cut = placed.size();
            // Looks backwards for the last space and cuts after it. With no space on the line, cut
            // stays at the end and the word breaks before the current item.
            for (size_t i = placed.size(); i > line.begin; --i)
                if (IsSpace(placed[i - 1].item)) {
                    cut = i;
                    break;
                }
            line.end = cut;
            Line next{cut, cut, 0};
            // Moves the unfinished word to the start of the new line. Take "aa bb" with advances
            // of 10 and a width of 45: the second b would end at 50, so the cut is at item 3, the
            // first b shifts from 30 to 0 and the pen from 40 to 10. If nothing moves down, the
            // shift is the pen itself, which returns to 0.
            float shift = cut < placed.size() ? placed[cut].x : pen;
            for (size_t i = cut; i < placed.size(); ++i) placed[i].x -= shift;
            pen -= shift;
            lines.push_back(next);
        }
        p.x = pen;
        pen += p.advance;
        placed.push_back(p);
    }
    // The last line is never closed inside the loop.
    lines.back().end = placed.size();
}

/// Each line's width without its trailing spaces.
void MeasureLines(LaidOut& laid) {
    // Takes the furthest right edge rather than a sum, so spaces between words count through the x
    // of what follows them. A line of spaces alone measures 0.
    for (Line& line : laid.lines) {
        line.width = 0;
        for (size_t i = line.begin; i < line.end; ++i)
            if (!IsSpace(laid.placed[i].item))
                line.width = std::max(line.width, laid.placed[i].x + laid.placed[i].width);
    }
}

// Here y runs up, and the block's top edge lies one ascent above the first baseline. Middle, with
// a rect from -50 to 50, a block of 40 and an ascent of 30, gives -50 + 70 - 30 = -10.
float FirstBaseline(Text::VerticalAlignment align, const Metrics& m, float blockHeight, Vec2 rectMin, Vec2 rectSize) {
    switch (align) {
        case Text::VerticalAlignment::Top:
            return rectMin.y + rectSize.y - m.ascent;
        case Text::VerticalAlignment::Middle:
            return rectMin.y + (rectSize.y + blockHeight) * 0.5f - m.ascent;
        case Text::VerticalAlignment::Bottom:
            return rectMin.y + blockHeight - m.ascent;
    }
    return 0;
}

/// The quads of one line whose pen starts at x0 on `baseline`.
void AddLineQuads(const LaidOut& laid, const Line& line, const SpriteSet& set, const Metrics& m, float x0,
                  float baseline, std::vector<Text::Quad>& out) {
    for (size_t i = line.begin; i < line.end; ++i) {
        const Placed& p = laid.placed[i];
        float x = x0 + p.x;
        if (p.item.sprite >= 0) {
            // Emit indexes the set with the stored sprite number without testing it again, so this
            // check has to stay.
            if (static_cast<size_t>(p.item.sprite) >= set.sprites.size()) continue;
            const Sprite& s = set.sprites[static_cast<size_t>(p.item.sprite)];
            out.push_back(
                {{x, baseline}, {x + p.width, baseline + m.spriteHeight}, s.u0, s.v0, s.u1, s.v1, p.item.sprite});
            continue;
        }
        // Not null here, since PlaceItems drops characters that have no glyph.
        const FontGlyph& g = *p.glyph;
        if (g.x1 <= g.x0 || g.y1 <= g.y0) continue;  // spaces draw nothing
        // Glyph offsets are y-down from the baseline.
        const float k = m.k;
        // Flipping y swaps the edges: with y0 = -30, y1 = 5 and k = 0.5, the quad runs from 2.5
        // below the baseline to 15 above it.
        out.push_back(
            {{x + g.x0 * k, baseline - g.y1 * k}, {x + g.x1 * k, baseline - g.y0 * k}, g.u0, g.v0, g.u1, g.v1, -1});
    }
}
}  // namespace

// The returned reference points at the label's own storage, which a later call refills when an
// input has changed.
const std::vector<Text::Quad>& Text::Layout() {
    RectTransform* rt = rectTransform();
    const Font* font = Font::Default();
    const SpriteSet& set = spriteSet ? *spriteSet : *DefaultSpriteSet();
    UiRect r = rt ? rt->rect() : UiRect{};
    // The text is compared where it stands: copying it into the key would allocate every frame.
    Key key{fontSize, lineSpacing, r.size, horizontalAlignment, verticalAlignment, wordWrap, &set};
    if (hasLayout_ && key == built_ && builtText_ == text_) return quads_;
    built_ = key;
    builtText_ = text_;
    hasLayout_ = true;
    // Cleared before the test below, so a label with no font or no positive size ends up with no
    // quads and a zero size.
    quads_.clear();
    textSize_ = {};
    if (font && fontSize > 0) Build(*font, set, r.min, r.size);
    return quads_;
}

void Text::Build(const Font& font, const SpriteSet& set, Vec2 rectMin, Vec2 rectSize) {
    const float k = fontSize / font.bakeSize();
    const float ascent = font.ascent() * k;
    const Metrics m{k, ascent, font.descent() * k, font.lineHeight() * k * lineSpacing, ascent, fontSize};

    LaidOut laid;
    PlaceItems(Parse(text_), font, set, m, wordWrap, rectSize.x, laid);
    MeasureLines(laid);

    const std::vector<Line>& lines = laid.lines;
    // PlaceItems starts with one line, so size() - 1 cannot wrap around and empty text is still
    // one line high. An ascent of 30, a descent of -8 and a line height of 40 give 38 + 80 = 118
    // for three lines.
    float blockHeight = m.ascent - m.descent + m.lineHeight * static_cast<float>(lines.size() - 1);
    float firstBaseline = FirstBaseline(verticalAlignment, m, blockHeight, rectMin, rectSize);
    float widest = 0;
    for (size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        widest = std::max(widest, line.width);
        float x0 = rectMin.x;
        // Each line is aligned by its own width. One wider than the rect gets a negative offset
        // and sticks out equally on both sides when centred, or to the left when right-aligned.
        if (horizontalAlignment == HorizontalAlignment::Center) x0 += (rectSize.x - line.width) * 0.5f;
        else if (horizontalAlignment == HorizontalAlignment::Right) x0 += rectSize.x - line.width;
        AddLineQuads(laid, line, set, m, x0, firstBaseline - m.lineHeight * static_cast<float>(l), quads_);
    }
    textSize_ = {widest, blockHeight};
}

void Text::Emit(UiMeshBuilder& out) {
    const std::vector<Quad>& quads = Layout();
    const Font* font = Font::Default();
    if (!font) return;
    const SpriteSet& set = spriteSet ? *spriteSet : *DefaultSpriteSet();
    Rgba c = drawColor();
    // Shadow first, then outline, then the text, so that later quads cover earlier ones. Both
    // effects multiply their alpha by the label's and fade along with it.
    if (shadowColor.a > 0)
        EmitGlyphCopy(out, *font, shadowOffset, Rgba{shadowColor.r, shadowColor.g, shadowColor.b, shadowColor.a * c.a});
    if (outlineColor.a > 0 && outlineWidth > 0) {
        // Copies all round the glyphs: twelve directions keep a wide outline round at the corners.
        const Rgba oc{outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a * c.a};
        constexpr int kDirections = 12;
        for (int i = 0; i < kDirections; ++i) {
            // Steps of 30 degrees: i = 3 is a quarter turn and offsets the copy straight up by
            // outlineWidth.
            const float a = 2 * Mathf::PI * static_cast<float>(i) / kDirections;
            EmitGlyphCopy(out, *font, {std::cos(a) * outlineWidth, std::sin(a) * outlineWidth}, oc);
        }
    }
    // Inline pictures keep their own colours; only the label's alpha fades them.
    Rgba spriteColor{tint().r, tint().g, tint().b, c.a};
    for (const Quad& q : quads) {
        if (q.sprite >= 0)
            out.Rect(q.min, q.max, q.u0, q.v0, q.u1, q.v1, spriteColor,
                     set.sprites[static_cast<size_t>(q.sprite)].image);
        else out.Rect(q.min, q.max, q.u0, q.v0, q.u1, q.v1, c, font->atlas(), true);
    }
}

// Sprites are left out, so inline pictures get neither shadow nor outline.
void Text::EmitGlyphCopy(UiMeshBuilder& out, const Font& font, Vec2 offset, Rgba color) const {
    for (const Quad& q : quads_)
        if (q.sprite < 0) out.Rect(q.min + offset, q.max + offset, q.u0, q.v0, q.u1, q.v1, color, font.atlas(), true);
}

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

// The text field writes text_ directly, without SetText; this works because Layout compares the
// string on every call. The sprite set is not registered here and is assigned from code.
void Text::Describe(TypeBuilder<Text>& type) {
    type.Doc("A text label in the game's font, aligned in its rect; \"<sprite=N>\" shows sprite N (0: the coin)")
        .Inherit<Graphic>()
        .Field("text", &Text::text_, "What it shows")
        .Field("fontSize", &Text::fontSize, "Height of a line's glyphs", Unit::kUiUnits, Range{0, 10000})
        .Field("horizontalAlignment", &Text::horizontalAlignment, "Horizontal placement in the rect")
        .Field("verticalAlignment", &Text::verticalAlignment, "Vertical placement in the rect")
        .Field("wordWrap", &Text::wordWrap, "Breaks lines at spaces to fit the rect's width")
        .Field("lineSpacing", &Text::lineSpacing, "Multiplier of the font's line height", Range{0, 100})
        .Field("outlineColor", &Text::outlineColor, "Colour of an outline round the glyphs (alpha 0: none)")
        .Field("outlineWidth", &Text::outlineWidth, "Width of the outline", Unit::kUiUnits, Range{0, 100})
        .Field("shadowColor", &Text::shadowColor, "Colour of a drop shadow under the glyphs (alpha 0: none)")
        .Field("shadowOffset", &Text::shadowOffset, "Offset of the shadow, x right and y up", Unit::kUiUnits,
               Range{-100, 100});
}
