#pragma once
// Unit rotation quaternions. Euler angles are degrees applied z, then x, then y
// (q = Qy * Qx * Qz) and read back in 0..360; heading 0 looks along +z, heading 90 along +x.

#include "anim/base/vec.h"

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat Identity() { return {}; }
    /// Rotation of `degrees` about `axis` (need not be unit length).
    static Quat AngleAxis(float degrees, Vec3 axis);
    /// Rotation from Euler angles in degrees: z first, then x, then y.
    static Quat Euler(float xDeg, float yDeg, float zDeg);
    static Quat Euler(Vec3 deg) { return Euler(deg.x, deg.y, deg.z); }
    /// Rotation whose forward (+z) is `forward` and whose up is as close to `up` as it can be.
    /// A zero forward gives the identity.
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());
    /// Shortest rotation that turns direction `from` into direction `to`.
    static Quat FromToRotation(Vec3 from, Vec3 to);
    /// Normalised linear blend of the four components at t clamped to 0..1.
    static Quat Nlerp(Quat a, Quat b, float t);
    /// Spherical blend at t clamped to 0..1, along the shorter arc.
    static Quat Slerp(Quat a, Quat b, float t);
    /// Turns `from` towards `to` by at most `maxDegrees`.
    static Quat RotateTowards(Quat from, Quat to, float maxDegrees);
    /// Angle in degrees between two rotations (0..180).
    static float Angle(Quat a, Quat b);
    static constexpr float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

    /// Euler angles in degrees, each in 0..360, such that Euler(EulerAngles()) == *this.
    Vec3 EulerAngles() const;
    constexpr Quat Inverse() const { return {-x, -y, -z, w}; }
    Quat Normalized() const;

    constexpr Quat operator*(Quat o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
                w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    /// Rotates a vector.
    constexpr Vec3 operator*(Vec3 v) const {
        // v' = v + 2w(q x v) + 2 q x (q x v)
        Vec3 q{x, y, z};
        Vec3 t = Vec3::Cross(q, v) * 2.0f;
        return v + t * w + Vec3::Cross(q, t);
    }
    constexpr bool operator==(const Quat&) const = default;
};
