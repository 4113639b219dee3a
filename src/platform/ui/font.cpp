/*
 * Reads a TrueType file, packs a fixed set of characters into one atlas at a single size, and
 * answers lookups for glyphs and kerning. Load does the work in order: read, parse, pack, metrics,
 * glyph table, image. All measures are pixels at the bake size, so text drawn at another size must
 * scale them by that size over bakeSize().
 */
#include "platform/ui/font.h"

#include <fstream>
#include <iterator>

#include "platform/core/log.h"

// Debian's libstb carries the implementation; only the declarations are included here.
#include <stb/stb_truetype.h>

namespace {
constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Large enough that HUD titles scaled up from it stay crisp on a 1080-wide phone.
constexpr float kBakeSize = 96.0f;
constexpr int kAtlasWidth = 2048;
constexpr int kAtlasHeight = 1024;

// A run of consecutive code points: {0x2013, 2} covers 0x2013 and 0x2014.
struct Range {
    uint32_t first;
    int count;
};
// Printable ASCII, Latin-1, and the punctuation game texts use.
constexpr Range kRanges[] = {{32, 95},    {160, 96},   {0x2013, 2}, {0x2018, 2},
                             {0x201C, 2}, {0x2022, 1}, {0x2026, 1}, {0x20AC, 1}};
}  // namespace

struct Font::Impl {
    // The stb font info points into these bytes instead of copying them, so they must stay
    // unchanged for the font's life; Kerning still reads them after Load.
    std::vector<unsigned char> file;
    stbtt_fontinfo info{};
};

// Defined here because destroying impl_ needs the complete Impl type.
Font::~Font() = default;

const Font* Font::Default() {
    // The lambda runs on the first call only. A failed load is kept as null, so it is neither
    // retried nor warned about again.
    static std::unique_ptr<Font> font = [] {
        std::string error;
        std::unique_ptr<Font> f = Load(kDefaultFontPath, error);
        if (!f) Log::Warningf("UI: no font, texts will not show: {} (install fonts-dejavu-core)", error);
        return f;
    }();
    return font.get();
}

std::unique_ptr<Font> Font::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open";
        return nullptr;
    }
    std::unique_ptr<Font> f(new Font());
    f->impl_ = std::make_unique<Impl>();
    std::vector<unsigned char>& data = f->impl_->file;
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (data.empty() || !stbtt_InitFont(&f->impl_->info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        error = path + ": not a TrueType font";
        return nullptr;
    }

    std::vector<unsigned char> coverage(static_cast<size_t>(kAtlasWidth) * kAtlasHeight);
    stbtt_pack_context pack;
    // The padding of 2 pixels keeps smooth sampling at a glyph's edge from picking up its
    // neighbour.
    if (!stbtt_PackBegin(&pack, coverage.data(), kAtlasWidth, kAtlasHeight, 0, 2, nullptr)) {
        error = path + ": cannot start the atlas";
        return nullptr;
    }
    stbtt_PackSetSkipMissingCodepoints(&pack, 1);
    int total = 0;
    for (const Range& r : kRanges) total += r.count;
    // Sized in full beforehand: the pack ranges hold raw pointers into it, which growing it would
    // leave dangling.
    std::vector<stbtt_packedchar> packed(static_cast<size_t>(total));
    std::vector<stbtt_pack_range> ranges;
    int at = 0;
    for (const Range& r : kRanges) {
        stbtt_pack_range pr{};
        pr.font_size = kBakeSize;
        pr.first_unicode_codepoint_in_range = static_cast<int>(r.first);
        pr.num_chars = r.count;
        pr.chardata_for_range = packed.data() + at;
        ranges.push_back(pr);
        at += r.count;
    }
    int ok = stbtt_PackFontRanges(&pack, data.data(), 0, ranges.data(), static_cast<int>(ranges.size()));
    stbtt_PackEnd(&pack);
    if (!ok) Log::Warningf("UI: {}: some glyphs did not fit the atlas", path);

    f->bakeSize_ = kBakeSize;
    // The scale makes ascent minus descent equal the bake size. With 1900 and -500 font units it
    // is 96 / 2400 = 0.04, giving 76 and -20 pixels.
    f->scale_ = stbtt_ScaleForPixelHeight(&f->impl_->info, kBakeSize);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&f->impl_->info, &asc, &desc, &gap);
    f->ascent_ = static_cast<float>(asc) * f->scale_;
    f->descent_ = static_cast<float>(desc) * f->scale_;
    f->lineGap_ = static_cast<float>(gap) * f->scale_;

    at = 0;
    for (const Range& r : kRanges) {
        for (int i = 0; i < r.count; ++i) {
            // Entries lie in the order of kRanges: the first range fills 0 to 94, so code point
            // 160 is entry 95.
            const stbtt_packedchar& pc = packed[static_cast<size_t>(at + i)];
            uint32_t cp = r.first + static_cast<uint32_t>(i);
            int gi = stbtt_FindGlyphIndex(&f->impl_->info, static_cast<int>(cp));
            // Leaving a missing glyph out of the table is what lets Glyph fall back to '?'. Space
            // stays regardless, for its advance.
            if (gi == 0 && cp != ' ') continue;  // the font lacks it
            FontGlyph g;
            g.x0 = pc.xoff;
            g.y0 = pc.yoff;
            g.x1 = pc.xoff2;
            g.y1 = pc.yoff2;
            g.u0 = pc.x0 / static_cast<float>(kAtlasWidth);
            g.v0 = pc.y0 / static_cast<float>(kAtlasHeight);
            g.u1 = pc.x1 / static_cast<float>(kAtlasWidth);
            g.v1 = pc.y1 / static_cast<float>(kAtlasHeight);
            g.advance = pc.xadvance;
            g.glyphIndex = gi;
            f->glyphs_[cp] = g;
        }
        at += r.count;
    }

    std::vector<uint8_t> rgba(coverage.size() * 4);
    for (size_t i = 0; i < coverage.size(); ++i)
        for (size_t k = 0; k < 4; ++k) rgba[i * 4 + k] = coverage[i];
    f->atlas_ = Image::FromPixels(kAtlasWidth, kAtlasHeight, std::move(rgba));
    return f;
}

// Null when the font lacks '?' as well, so callers must check.
const FontGlyph* Font::Glyph(uint32_t codepoint) const {
    auto it = glyphs_.find(codepoint);
    if (it != glyphs_.end()) return &it->second;
    it = glyphs_.find('?');
    return it != glyphs_.end() ? &it->second : nullptr;
}

// The order of the pair matters. stb answers in font units: -50 at a scale of 0.04 becomes -2
// pixels.
float Font::Kerning(const FontGlyph& a, const FontGlyph& b) const {
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&impl_->info, a.glyphIndex, b.glyphIndex)) * scale_;
}
