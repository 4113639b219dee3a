#pragma once
// 4 x 4 float matrices for drawing, column-major as GL takes them (m[column * 4 + row]).
// World and view space are left-handed: x right, y up, z forward (into the screen).

#include "anim/base/quat.h"
#include "anim/base/vec.h"

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
};

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 Identity() { return {}; }
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int rr = 0; rr < 4; ++rr) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += at(rr, k) * o.at(k, c);
                r.at(rr, c) = s;
            }
        return r;
    }
    Vec4 operator*(Vec4 v) const {
        return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z + at(0, 3) * v.w,
                at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z + at(1, 3) * v.w,
                at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z + at(2, 3) * v.w,
                at(3, 0) * v.x + at(3, 1) * v.y + at(3, 2) * v.z + at(3, 3) * v.w};
    }
    /// Point transform (w = 1, no perspective divide).
    Vec3 TransformPoint(Vec3 p) const {
        Vec4 r = *this * Vec4{p.x, p.y, p.z, 1};
        return {r.x, r.y, r.z};
    }
    /// Direction transform (w = 0).
    Vec3 TransformVector(Vec3 d) const {
        Vec4 r = *this * Vec4{d.x, d.y, d.z, 0};
        return {r.x, r.y, r.z};
    }

    /// Translation, then rotation, then scale applied to a point: T * R * S.
    static Mat4 TRS(Vec3 t, Quat q, Vec3 s) {
        Mat4 r;
        Vec3 cx = q * Vec3{s.x, 0, 0}, cy = q * Vec3{0, s.y, 0}, cz = q * Vec3{0, 0, s.z};
        r.m[0] = cx.x;
        r.m[1] = cx.y;
        r.m[2] = cx.z;
        r.m[3] = 0;
        r.m[4] = cy.x;
        r.m[5] = cy.y;
        r.m[6] = cy.z;
        r.m[7] = 0;
        r.m[8] = cz.x;
        r.m[9] = cz.y;
        r.m[10] = cz.z;
        r.m[11] = 0;
        r.m[12] = t.x;
        r.m[13] = t.y;
        r.m[14] = t.z;
        r.m[15] = 1;
        return r;
    }
    /// World-to-view matrix of an eye at `p` turned by `q` (view looks along +z).
    static Mat4 View(Vec3 p, Quat q) {
        Quat inv = q.Inverse();
        Mat4 r = TRS({}, inv, {1, 1, 1});
        Vec3 t = inv * (-p);
        r.m[12] = t.x;
        r.m[13] = t.y;
        r.m[14] = t.z;
        return r;
    }
    /// Perspective projection for a left-handed view (+z into the screen) to GL clip space.
    /// `fovY` is the vertical field of view in degrees.
    static Mat4 Perspective(float fovY, float aspect, float nearZ, float farZ);
    /// Orthographic projection of the box l..r, b..t, n..f (view z into the screen).
    static Mat4 Ortho(float l, float r, float b, float t, float n, float f);
    /// General inverse (identity for a singular matrix).
    Mat4 Inverse() const;
};
