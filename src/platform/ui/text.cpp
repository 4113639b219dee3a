#include "platform/ui/text.h"

#include <algorithm>
#include <cstdlib>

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

uint32_t DecodeUtf8(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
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
}  // namespace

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
    quads_.clear();
    textSize_ = {};
    if (font && fontSize > 0) Build(*font, set, r.min, r.size);
    return quads_;
}

void Text::Build(const Font& font, const SpriteSet& set, Vec2 rectMin, Vec2 rectSize) {
    const float k = fontSize / font.bakeSize();
    const float ascent = font.ascent() * k, descent = font.descent() * k;
    const float lineHeight = font.lineHeight() * k * lineSpacing;
    // Inline pictures stand on the baseline and rise to the ascent, keeping their aspect.
    const float spriteHeight = ascent;

    std::vector<Item> items = Parse(text_);
    struct Placed {
        Item item;
        const FontGlyph* glyph = nullptr;
        float x = 0, advance = 0, width = 0;  // pen position and extent within the line
    };
    struct Line {
        size_t begin = 0, end = 0;  // into `placed`
        float width = 0;
    };
    std::vector<Placed> placed;
    placed.reserve(items.size());
    std::vector<Line> lines(1);

    auto spriteWidth = [&](int index) {
        if (index < 0 || static_cast<size_t>(index) >= set.sprites.size()) return 0.0f;
        const Sprite& s = set.sprites[static_cast<size_t>(index)];
        float aspect = s.size.y > 0 ? s.size.x / s.size.y : 1.0f;
        return spriteHeight * aspect;
    };
    // Width of a line without its trailing spaces.
    auto measure = [&](Line& line) {
        line.width = 0;
        for (size_t i = line.begin; i < line.end; ++i)
            if (!(placed[i].item.sprite < 0 && placed[i].item.cp == ' '))
                line.width = std::max(line.width, placed[i].x + placed[i].width);
    };

    float pen = 0;
    const FontGlyph* prev = nullptr;
    for (const Item& it : items) {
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
            p.width = spriteWidth(it.sprite);
            p.advance = p.width + fontSize * 0.05f;
            prev = nullptr;
        } else {
            p.glyph = font.Glyph(it.cp);
            if (!p.glyph) continue;
            if (prev) pen += font.Kerning(*prev, *p.glyph) * k;
            p.advance = p.glyph->advance * k;
            p.width = std::max(p.glyph->x1 * k, p.advance);
            prev = p.glyph;
        }
        bool isSpace = it.sprite < 0 && it.cp == ' ';
        if (wordWrap && !isSpace && pen + p.width > rectSize.x && placed.size() > line.begin) {
            // Break after the last space of the line, or before this item inside a long word.
            size_t cut = placed.size();
            for (size_t i = placed.size(); i > line.begin; --i)
                if (placed[i - 1].item.sprite < 0 && placed[i - 1].item.cp == ' ') {
                    cut = i;
                    break;
                }
            line.end = cut;
            Line next{cut, cut, 0};
            float shift = cut < placed.size() ? placed[cut].x : pen;
            for (size_t i = cut; i < placed.size(); ++i) placed[i].x -= shift;
            pen -= shift;
            lines.push_back(next);
        }
        p.x = pen;
        pen += p.advance;
        placed.push_back(p);
    }
    lines.back().end = placed.size();
    for (Line& line : lines) measure(line);

    float blockHeight = ascent - descent + lineHeight * static_cast<float>(lines.size() - 1);
    float top = rectMin.y + rectSize.y;
    float firstBaseline = 0;
    switch (verticalAlignment) {
        case VerticalAlignment::Top:
            firstBaseline = top - ascent;
            break;
        case VerticalAlignment::Middle:
            firstBaseline = rectMin.y + (rectSize.y + blockHeight) * 0.5f - ascent;
            break;
        case VerticalAlignment::Bottom:
            firstBaseline = rectMin.y + blockHeight - ascent;
            break;
    }

    float widest = 0;
    for (size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        widest = std::max(widest, line.width);
        float x0 = rectMin.x;
        if (horizontalAlignment == HorizontalAlignment::Center) x0 += (rectSize.x - line.width) * 0.5f;
        else if (horizontalAlignment == HorizontalAlignment::Right) x0 += rectSize.x - line.width;
        float baseline = firstBaseline - lineHeight * static_cast<float>(l);
        for (size_t i = line.begin; i < line.end; ++i) {
            const Placed& p = placed[i];
            float x = x0 + p.x;
            if (p.item.sprite >= 0) {
                if (static_cast<size_t>(p.item.sprite) >= set.sprites.size()) continue;
                const Sprite& s = set.sprites[static_cast<size_t>(p.item.sprite)];
                quads_.push_back(
                    {{x, baseline}, {x + p.width, baseline + spriteHeight}, s.u0, s.v0, s.u1, s.v1, p.item.sprite});
                continue;
            }
            const FontGlyph& g = *p.glyph;
            if (g.x1 <= g.x0 || g.y1 <= g.y0) continue;  // spaces draw nothing
            // Glyph offsets are y-down from the baseline.
            quads_.push_back(
                {{x + g.x0 * k, baseline - g.y1 * k}, {x + g.x1 * k, baseline - g.y0 * k}, g.u0, g.v0, g.u1, g.v1, -1});
        }
    }
    textSize_ = {widest, blockHeight};
}

void Text::Emit(UiMeshBuilder& out) {
    const std::vector<Quad>& quads = Layout();
    const Font* font = Font::Default();
    if (!font) return;
    const SpriteSet& set = spriteSet ? *spriteSet : *DefaultSpriteSet();
    Rgba c = drawColor();
    // Inline pictures keep their own colours; only the label's alpha fades them.
    Rgba spriteColor{tint().r, tint().g, tint().b, c.a};
    for (const Quad& q : quads) {
        if (q.sprite >= 0)
            out.Rect(q.min, q.max, q.u0, q.v0, q.u1, q.v1, spriteColor,
                     set.sprites[static_cast<size_t>(q.sprite)].image);
        else out.Rect(q.min, q.max, q.u0, q.v0, q.u1, q.v1, c, font->atlas(), true);
    }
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

void Text::Describe(TypeBuilder<Text>& type) {
    type.Doc("A text label in the game's font, aligned in its rect; \"<sprite=N>\" shows sprite N (0: the coin)")
        .Inherit<Graphic>()
        .Field("text", &Text::text_, "What it shows")
        .Field("fontSize", &Text::fontSize, "Height of a line's glyphs", Unit::kUiUnits, Range{0, 10000})
        .Field("horizontalAlignment", &Text::horizontalAlignment, "Horizontal placement in the rect")
        .Field("verticalAlignment", &Text::verticalAlignment, "Vertical placement in the rect")
        .Field("wordWrap", &Text::wordWrap, "Breaks lines at spaces to fit the rect's width")
        .Field("lineSpacing", &Text::lineSpacing, "Multiplier of the font's line height", Range{0, 100});
}
