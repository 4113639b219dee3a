/*
 * Value types for float vectors in two and three dimensions, holding only their components and no
 * shared state. Operators and static helpers return new vectors, while the compound operators
 * change the left side in place and return it for chaining. Work that needs a square root is built
 * on Length, and comparisons use SqrLength to avoid that root until it is needed. Scalar division
 * is not guarded, so the divisor must not be zero; the helpers that divide by a length test it
 * first.
 */
#pragma once
// Float vectors. World positions are metres with y up, z forward, x right; HUD positions are
// pixels from the bottom left of the screen.

#include <cmath>

struct Vec2 {
    float x = 0, y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Exact comparison of each component with no tolerance, so results of different calculations
    // that should match may still compare unequal.
    constexpr bool operator==(const Vec2&) const = default;

    float Length() const { return std::sqrt(x * x + y * y); }
    constexpr float SqrLength() const { return x * x + y * y; }
    /// Unit vector in the same direction, or zero for a (near) zero vector.
    Vec2 Normalized() const {
        float l = Length();
        // Lengths up to 0.00001 give zero, so rounding noise is not blown up into a full-length
        // direction.
        return l > 1e-5f ? Vec2{x / l, y / l} : Vec2{};
    }
    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
    // Here t is not clamped, unlike Vec3::Lerp: t = 1.5 lands half the distance beyond b.
    static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
    /// The vector shortened to at most `maxLength`.
    static Vec2 ClampMagnitude(Vec2 v, float maxLength) {
        float sq = v.SqrLength();
        // Comparing squares keeps the root for vectors that really get shortened. For (3, 4) and a
        // limit of 2.5, 25 exceeds 6.25, so the factor 2.5 / 5 gives (1.5, 2).
        if (sq > maxLength * maxLength && sq > 0) return v * (maxLength / std::sqrt(sq));
        return v;
    }
};
constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr Vec3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;
    // Index 0 is x and 1 is y; every other index reads z, with no range check. The result is a
    // copy, so components cannot be written through it.
    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float SqrLength() const { return x * x + y * y + z * z; }
    /// Unit vector in the same direction, or zero for a (near) zero vector.
    Vec3 Normalized() const {
        float l = Length();
        return l > 1e-5f ? Vec3{x / l, y / l, z / l} : Vec3{};
    }

    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Down() { return {0, -1, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
    static constexpr Vec3 Back() { return {0, 0, -1}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
    static constexpr Vec3 Left() { return {-1, 0, 0}; }

    static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters, as swapping a and b flips the sign: Cross(Right, Up) is Forward. Parallel
    // vectors give zero.
    static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
    /// Unclamped linear blend: a at t = 0, b at t = 1.
    static constexpr Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    /// Linear blend with t clamped to 0..1.
    static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return LerpUnclamped(a, b, t < 0 ? 0 : (t > 1 ? 1 : t)); }
    // Steps at most maxDelta along the straight line and never passes the target when maxDelta is
    // positive: from 0 to 10 along one axis in steps of 4 it gives 4, 8, 10.
    static Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
        Vec3 d = target - current;
        float l = d.Length();
        // Returning the target itself makes the arrival exact, so callers can compare with ==. The
        // zero test also protects the division below when maxDelta is negative.
        if (l <= maxDelta || l == 0) return target;
        return current + d / l * maxDelta;
    }
    /// The vector shortened to at most `maxLength`.
    static Vec3 ClampMagnitude(Vec3 v, float maxLength) {
        float sq = v.SqrLength();
        if (sq > maxLength * maxLength && sq > 0) return v * (maxLength / std::sqrt(sq));
        return v;
    }
    static Vec3 ProjectOnPlane(Vec3 v, Vec3 normal) {
        float sq = normal.SqrLength();
        // A normal shorter than about 0.000001 defines no plane, so v comes back unchanged.
        if (sq < 1e-12f) return v;
        // Dividing by the squared length means the normal need not be a unit vector: (1, 2, 3)
        // with normal (0, 2, 0) loses (0, 2, 0) and becomes (1, 0, 3).
        return v - normal * (Dot(v, normal) / sq);
    }
    /// Unsigned angle between two directions in degrees (0..180).
    static float Angle(Vec3 a, Vec3 b);
};
constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
