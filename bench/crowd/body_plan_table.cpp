/*
 * Works out where each character stands and how it is posed from its index, the count and the time
 * alone. No state is kept, so equal arguments give equal poses in both crowd scenes.
 */
#include "body_plan_table.h"

#include <algorithm>
#include <cmath>

#include "anim/base/mathf.h"

namespace crowd {

// For n = 10, k is 4 and half is 1.5, so i = 5 lands in column 1, row 1, at (-0.75, 0, -0.75).
Vec3 GridPoint(int i, int n) {
    int k = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    float half = 0.5f * static_cast<float>(k - 1);
    float col = static_cast<float>(i % k), row = static_cast<float>(i / k);
    return {(col - half) * 1.5f, 0, (row - half) * 1.5f};
}

WalkPose Walk(int i, int n, float t) {
    WalkPose w;
    float start = 2 * Mathf::PI * static_cast<float>(i) / static_cast<float>(n);
    float angle = start + (2.0f / 3.0f) * t;  // 2 m/s on a 3 m circle
    Vec3 centre = GridPoint(i, n);
    w.rootPosition = centre + Vec3{3 * std::cos(angle), 0, 3 * std::sin(angle)};
    Vec3 along{-std::sin(angle), 0, std::cos(angle)};
    w.headingDeg = std::atan2(along.x, along.z) * Mathf::Rad2Deg;
    float s = std::sin(2 * Mathf::PI * 1.6f * t);
    w.thighL = 30 * s;
    w.thighR = -30 * s;
    // Each knee bends only during its own thigh's positive half of the swing.
    w.shinL = 20 * std::max(0.0f, s);
    w.shinR = 20 * std::max(0.0f, -s);
    w.armL = -25 * s;
    w.armR = 25 * s;
    w.pelvisBob = 0.03f * std::fabs(s);
    return w;
}

}  // namespace crowd
