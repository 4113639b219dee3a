#pragma once
// Colours of four floats in 0..1; values above 1 are allowed for emission colours.

struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Rgba() = default;
    constexpr Rgba(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Rgba White() { return {1, 1, 1, 1}; }
    static constexpr Rgba Black() { return {0, 0, 0, 1}; }
    static constexpr Rgba Clear() { return {0, 0, 0, 0}; }
    static constexpr Rgba Red() { return {1, 0, 0, 1}; }
    static constexpr Rgba Green() { return {0, 1, 0, 1}; }
    static constexpr Rgba Blue() { return {0, 0, 1, 1}; }
    static constexpr Rgba Yellow() { return {1, 0.92f, 0.016f, 1}; }

    /// Colour from 8-bit channels, as designers write them.
    static constexpr Rgba FromBytes(int r, int g, int b, int a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    /// Colour from hue, saturation and value, each in 0..1 (hue wraps); alpha 1.
    static Rgba FromHSV(float h, float s, float v);
    /// Hue, saturation and value of this colour, each in 0..1.
    void ToHSV(float& h, float& s, float& v) const;

    /// Unclamped blend of all four channels.
    static constexpr Rgba LerpUnclamped(Rgba p, Rgba q, float t) {
        return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
    }
    static constexpr Rgba Lerp(Rgba p, Rgba q, float t) { return LerpUnclamped(p, q, t < 0 ? 0 : (t > 1 ? 1 : t)); }

    constexpr Rgba operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Rgba operator*(Rgba o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Rgba operator+(Rgba o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr bool operator==(const Rgba&) const = default;
};
