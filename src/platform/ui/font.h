#pragma once
// A font rasterised once into a shared single-channel atlas (coverage in the red channel) with
// stb_truetype, and the metrics text layout needs. The game's font is DejaVu Sans Bold;
// `Font::Default()` loads it on first use and keeps it for the run.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/image.h"

/// One glyph of the atlas, measured at the atlas's bake size.
struct FontGlyph {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  ///< quad offsets from the pen on the baseline, pixels, y down
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  ///< atlas rectangle, v = 0 at the top
    float advance = 0;                     ///< pen advance in pixels
    int glyphIndex = 0;                    ///< the font's own index, for kerning
};

class Font {
public:
    /// The DejaVu Sans Bold font of the game; null (with one warning) when it cannot be read.
    static const Font* Default();
    /// Reads and rasterises a TrueType file; null with `error` set when it cannot.
    static std::unique_ptr<Font> Load(const std::string& path, std::string& error);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// Glyph of a code point; the glyph of '?' for code points the atlas lacks.
    const FontGlyph* Glyph(uint32_t codepoint) const;
    /// Extra advance between two glyphs, pixels at the bake size.
    float Kerning(const FontGlyph& a, const FontGlyph& b) const;

    /// Pixel height the atlas was rasterised at (ascent − descent).
    float bakeSize() const { return bakeSize_; }
    /// Height above the baseline, pixels at the bake size.
    float ascent() const { return ascent_; }
    /// Depth below the baseline, pixels at the bake size (negative).
    float descent() const { return descent_; }
    /// Baseline-to-baseline distance, pixels at the bake size.
    float lineHeight() const { return ascent_ - descent_ + lineGap_; }
    /// The atlas (coverage in every channel; draw with alphaFromRed).
    const std::shared_ptr<Image>& atlas() const { return atlas_; }

private:
    Font() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::unordered_map<uint32_t, FontGlyph> glyphs_;
    std::shared_ptr<Image> atlas_;
    float bakeSize_ = 0, ascent_ = 0, descent_ = 0, lineGap_ = 0;
    float scale_ = 0;  // font units to bake pixels
};
