/*
 * Draws the coin picture pixel by pixel and wraps it in a sprite set that is built on first use
 * and then shared.
 */
#include "platform/ui/sprite_set.h"

#include <algorithm>
#include <cmath>

#include "anim/base/mathf.h"

std::shared_ptr<Image> MakeCoinImage(int pixels) {
    auto img = std::make_shared<Image>(pixels, pixels, Rgba::Clear());
    const Rgba rim = Rgba::FromBytes(196, 126, 18);
    const Rgba face = Rgba::FromBytes(255, 196, 38);
    const Rgba inner = Rgba::FromBytes(240, 170, 24);
    const Rgba shine = Rgba::FromBytes(255, 240, 160);
    float r = pixels * 0.5f;
    for (int y = 0; y < pixels; ++y) {
        for (int x = 0; x < pixels; ++x) {
            float dx = x + 0.5f - r, dy = y + 0.5f - r;
            float d = std::sqrt(dx * dx + dy * dy) / r;   // 0 at the centre, 1 at the edge
            float edge = Mathf::Clamp01((1.0f - d) * r);  // one pixel of antialiasing
            if (edge <= 0) continue;
            // Bands by relative radius: at 128 pixels the radius is 64, so the rim covers the
            // outer 0.16 * 64, about 10 pixels.
            Rgba c = d > 0.84f ? rim : (d > 0.62f ? face : inner);
            // A soft highlight towards the top left (row 0 is the top).
            float hx = dx / r + 0.35f, hy = dy / r + 0.35f;
            // Full strength at its centre, fading to zero 0.35 radii away; the test below keeps it
            // off the rim.
            float h = Mathf::Clamp01(1.0f - std::sqrt(hx * hx + hy * hy) / 0.35f);
            if (d <= 0.84f) c = Rgba::Lerp(c, shine, h * 0.8f);
            // Set after the blend so that alpha holds only the edge coverage.
            c.a = edge;
            img->SetPixel(x, y, c);
        }
    }
    return img;
}

const std::shared_ptr<const SpriteSet>& DefaultSpriteSet() {
    // A local static is initialised once, even when threads race to the first call.
    static const std::shared_ptr<const SpriteSet> set = [] {
        auto s = std::make_shared<SpriteSet>();
        s->name = "default";
        Sprite coin;
        coin.name = "coin";
        coin.image = MakeCoinImage(128);
        coin.size = {128, 128};
        s->sprites.push_back(std::move(coin));
        return std::shared_ptr<const SpriteSet>(std::move(s));
    }();
    return set;
}
