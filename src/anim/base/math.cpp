/*
 * Does the arithmetic behind rotations, colour conversion, keyframed curves and smooth damping.
 * LookRotation falls back on FromToRotation, and RotateTowards measures with Angle, then moves
 * with Slerp, which hands near-equal rotations to Nlerp. The Curve constructors and AddKey leave
 * keys sorted by time, as Evaluate's binary search needs. Between calls, state lives only in a
 * curve's keys and in the velocity that SmoothDamp's caller passes back in.
 */
#include <algorithm>
#include <cmath>

#include "anim/base/curve.h"
#include "anim/base/mathf.h"
#include "anim/base/quat.h"
#include "anim/base/rgba.h"
#include "anim/base/smooth_damp.h"
#include "anim/base/vec.h"

float Vec3::Angle(Vec3 a, Vec3 b) {
    float denom = std::sqrt(a.SqrLength() * b.SqrLength());
    if (denom < 1e-15f) return 0;
    return std::acos(Mathf::Clamp(Dot(a, b) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

// ---- Quat -------------------------------------------------------------------------------

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.Normalized();
    if (n.SqrLength() == 0) return Identity();
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
    float hx = xDeg * Mathf::Deg2Rad * 0.5f, hy = yDeg * Mathf::Deg2Rad * 0.5f, hz = zDeg * Mathf::Deg2Rad * 0.5f;
    Quat qx{std::sin(hx), 0, 0, std::cos(hx)};
    Quat qy{0, std::sin(hy), 0, std::cos(hy)};
    Quat qz{0, 0, std::sin(hz), std::cos(hz)};
    // The rightmost factor acts on a vector first; EulerAngles reads back exactly this product
    // order.
    return qy * qx * qz;
}

static float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // A tiny negative remainder such as -1e-9 rounds to exactly 360 after the addition above; this
    // turns it into 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

Vec3 Quat::EulerAngles() const {
    // Rotation matrix entries of R = Ry * Rx * Rz, read from the unit quaternion.
    Quat q = Normalized();
    float m12 = 2 * (q.y * q.z - q.w * q.x);
    float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
    float ex, ey, ez;
    // sx is the sine of the x angle. Away from the poles cos x is positive and scales both
    // arguments of each atan2 alike, so it cancels. Past about 89.7 degrees those arguments shrink
    // towards zero and rounding would dominate.
    if (std::fabs(sx) < 0.99999f) {
        float m02 = 2 * (q.x * q.z + q.w * q.y), m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
        float m10 = 2 * (q.x * q.y + q.w * q.z), m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
        ex = std::asin(sx);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: z and y turn about the same axis; put it all in y.
        float m00 = 1 - 2 * (q.y * q.y + q.z * q.z), m20 = 2 * (q.x * q.z - q.w * q.y);
        ex = sx > 0 ? Mathf::PI / 2 : -Mathf::PI / 2;
        // With z taken as 0, the first matrix column is (cos y, 0, -sin y). Euler angles (90, 30,
        // 10) read back as (90, 20, 0), the same rotation.
        ey = std::atan2(-m20, m00);
        ez = 0;
    }
    return {Wrap360(ex * Mathf::Rad2Deg), Wrap360(ey * Mathf::Rad2Deg), Wrap360(ez * Mathf::Rad2Deg)};
}

Quat Quat::Normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    if (l < 1e-12f) return Identity();
    return {x / l, y / l, z / l, w / l};
}

static Quat FromBasis(Vec3 right, Vec3 up, Vec3 fwd) {
    // Columns of the rotation matrix are the images of x, y and z.
    float m00 = right.x, m01 = up.x, m02 = fwd.x;
    float m10 = right.y, m11 = up.y, m12 = fwd.y;
    float m20 = right.z, m21 = up.z, m22 = fwd.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // s is four times the component being solved for. Taking w for a positive trace, otherwise the
    // component of the largest diagonal entry, keeps s at about 2 or more for an orthonormal
    // basis, so no division is by a tiny number. A half turn about y has trace -1 and m11 = 1,
    // giving s = 4 and q = (0, 1, 0, 0).
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    if (f.SqrLength() == 0) return Identity();
    Vec3 r = Vec3::Cross(up, f);
    if (r.SqrLength() < 1e-10f) {
        // Up is parallel to forward: turn from +z to forward along the shortest arc.
        return FromToRotation(Vec3::Forward(), f);
    }
    r = r.Normalized();
    Vec3 u = Vec3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = from.Normalized(), b = to.Normalized();
    if (a.SqrLength() == 0 || b.SqrLength() == 0) return Identity();
    float d = Vec3::Dot(a, b);
    // For opposite directions the cross product and 1 + d both vanish, leaving nothing to
    // normalise. Any perpendicular axis serves for the half turn; the second try covers a lying
    // along x.
    if (d < -0.999999f) {
        Vec3 axis = Vec3::Cross(Vec3::Right(), a);
        if (axis.SqrLength() < 1e-6f) axis = Vec3::Cross(Vec3::Up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vec3 c = Vec3::Cross(a, b);
    // The cross product has length sin and w is 1 + cos of the full angle: the half-angle
    // quaternion times a common factor, which normalising removes.
    return Quat{c.x, c.y, c.z, 1 + d}.Normalized();
}

Quat Quat::Nlerp(Quat a, Quat b, float t) {
    t = Mathf::Clamp01(t);
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .Normalized();
}

Quat Quat::Slerp(Quat a, Quat b, float t) {
    t = Mathf::Clamp01(t);
    float d = Dot(a, b);
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Near d = 1, sin(theta) approaches 0 and the weights below would divide by it.
    if (d > 0.9995f) return Nlerp(a, b, t);
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.Normalized();
}

float Quat::Angle(Quat a, Quat b) {
    float d = std::fabs(Dot(a.Normalized(), b.Normalized()));
    // The dot is the cosine of half the angle. Gaps under about 0.16 degrees read as 0, which
    // makes RotateTowards return its target exactly.
    return d > 0.999999f ? 0.0f : 2.0f * std::acos(std::min(d, 1.0f)) * Mathf::Rad2Deg;
}

Quat Quat::RotateTowards(Quat from, Quat to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0) return to;
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

// ---- Rgba -------------------------------------------------------------------------------

Rgba Rgba::FromHSV(float h, float s, float v) {
    h = h - std::floor(h);
    s = Mathf::Clamp01(s);
    float c = v * s;
    float hp = h * 6.0f;
    // xx is the middle channel. Hue 1/12 with s = v = 1 gives hp = 0.5 and xx = 0.5, so case 0
    // yields (1, 0.5, 0).
    float xx = c * (1 - std::fabs(std::fmod(hp, 2.0f) - 1));
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(hp) % 6) {
        case 0:
            r = c;
            g = xx;
            break;
        case 1:
            r = xx;
            g = c;
            break;
        case 2:
            g = c;
            b = xx;
            break;
        case 3:
            g = xx;
            b = c;
            break;
        case 4:
            r = xx;
            b = c;
            break;
        default:
            r = c;
            b = xx;
            break;
    }
    float m = v - c;
    return {r + m, g + m, b + m, 1.0f};
}

void Rgba::ToHSV(float& h, float& s, float& v) const {
    float mx = std::max({r, g, b}), mn = std::min({r, g, b});
    float d = mx - mn;
    v = mx;
    s = mx > 0 ? d / mx : 0;
    if (d <= 0) {
        h = 0;
        return;
    }
    float hh;
    if (mx == r) hh = (g - b) / d;
    else if (mx == g) hh = 2 + (b - r) / d;
    else hh = 4 + (r - g) / d;
    hh /= 6.0f;
    // Reds leaning to blue come out negative: (1, 0, 0.5) gives about -0.083, which wraps to
    // 0.917.
    if (hh < 0) hh += 1.0f;
    h = hh;
}

// ---- Curve ------------------------------------------------------------------------------

Curve::Curve(std::initializer_list<Keyframe> keys) {
    Assign(keys.begin(), keys.size());
    Sort();
}
Curve::Curve(std::vector<Keyframe> keys) {
    if (keys.size() > kInlineKeys) {
        more_ = std::move(keys);
        count_ = more_.size();
    } else {
        Assign(keys.data(), keys.size());
    }
    Sort();
}

void Curve::Assign(const Keyframe* keys, size_t count) {
    count_ = count;
    if (count <= kInlineKeys) std::copy(keys, keys + count, inline_.begin());
    else more_.assign(keys, keys + count);
}

void Curve::Sort() {
    // An insertion sort: stable, without scratch storage, and quick for the few keys curves have.
    Keyframe* k = data();
    for (size_t i = 1; i < count_; ++i)
        for (size_t j = i; j > 0 && k[j].time < k[j - 1].time; --j) std::swap(k[j], k[j - 1]);
}

void Curve::AddKey(Keyframe k) {
    // The fifth key moves the curve to the vector: the four inline keys are copied first, and
    // raising count_ to 5 makes data() switch over.
    if (count_ == kInlineKeys) more_.assign(inline_.begin(), inline_.end());
    if (count_ >= kInlineKeys) {
        auto it = std::upper_bound(more_.begin(), more_.end(), k.time,
                                   [](float t, const Keyframe& key) { return t < key.time; });
        more_.insert(it, k);
        ++count_;
        return;
    }
    Keyframe* first = data();
    Keyframe* it =
        std::upper_bound(first, first + count_, k.time, [](float t, const Keyframe& key) { return t < key.time; });
    std::move_backward(it, first + count_, first + count_ + 1);
    *it = k;
    ++count_;
}

float Curve::Evaluate(float t) const {
    if (count_ == 0) return 0;
    const Keyframe* first = data();
    const Keyframe* last = first + count_ - 1;
    if (t <= first->time) return first->value;
    if (t >= last->time) return last->value;
    // First key whose time is beyond t; the segment is [i - 1, i].
    const Keyframe* it =
        std::upper_bound(first, last + 1, t, [](float tt, const Keyframe& key) { return tt < key.time; });
    // The end checks above leave t strictly between the first and last times, so both neighbours
    // exist. With keys at 0, 1, 1 and 2, t = 1 starts from the later key at 1, which makes a step.
    const Keyframe& k1 = *it;
    const Keyframe& k0 = *(it - 1);
    float dt = k1.time - k0.time;
    if (dt <= 0) return k1.value;
    float s = (t - k0.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    // Tangents are per second while s runs from 0 to 1, so dt rescales them. Linear(0, 0, 2, 10)
    // at t = 1 has slope 5 and s = 0.5, giving 1.25 + 5 - 1.25 = 5.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return Curve{{t0, v0, slope, slope}, {t1, v1, slope, slope}};
}

Curve Curve::Constant(float value) { return Curve{{0, value, 0, 0}}; }

// ---- Smooth damp ------------------------------------------------------------------------

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    float s = std::max(0.0001f, smoothTime);
    float omega = 2.0f / s;
    float x = omega * deltaTime;
    // Approximates exp(-x): x = 1 gives 1 / 2.715, about 0.368. From rest at 0 towards 10, with
    // smoothTime 1, deltaTime 0.5 and no speed limit, change and temp are both -10, so out is
    // about 2.63 and velocity 7.37.
    float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float maxChange = maxSpeed * s;
    change = Mathf::Clamp(change, -maxChange, maxChange);
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * k;
    float out = target + (change + temp) * k;
    // Catches a step that crosses the target. Velocity is cleared too, or the next call would
    // carry on past it.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = 0;
    }
    return out;
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    float s = std::max(0.0001f, smoothTime);
    float omega = 2.0f / s;
    float x = omega * deltaTime;
    float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vec3 change = Vec3::ClampMagnitude(current - target, maxSpeed * s);
    Vec3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * k;
    Vec3 out = target + (change + temp) * k;
    // A positive dot means out lies beyond the target along the line from current; purely sideways
    // motion does not trigger the snap.
    if (Vec3::Dot(target - current, out - target) > 0) {
        out = target;
        velocity = Vec3::Zero();
    }
    return out;
}
