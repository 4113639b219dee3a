/*
 * Works out the values of the axis, alpha, Euler and punch tweens. Startup stores the start, and
 * Apply derives the animated part from stored numbers and the progress alone, so progress may jump
 * or run backward. For the first three kinds, Increment moves start and end on by the same change.
 */
#include "platform/tween/tween_plugins.h"

#include <algorithm>

#include "anim/base/mathf.h"

namespace tween_detail {

namespace {
Vec3 WithAxis(Vec3 v, int axis, float value) {
    (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value;
    return v;
}
}  // namespace

void AxisPlugin::Apply(float t, Ease ease) {
    set_(WithAxis(get_(), axis_, Blend(start_, end_, EvaluateEase(ease, t))));
}

void AxisPlugin::Increment() {
    // Worked out before start_ is overwritten: 2 to 5 becomes 5 to 8.
    float next = Extend(start_, end_);
    start_ = end_;
    end_ = next;
}

void AlphaPlugin::Apply(float t, Ease ease) {
    Rgba c = get_();
    c.a = Blend(start_, end_, EvaluateEase(ease, t));
    set_(c);
}

void AlphaPlugin::Increment() {
    float next = Extend(start_, end_);
    start_ = end_;
    end_ = next;
}

void EulerPlugin::Startup() {
    start_ = get_().EulerAngles();
    // From 350 to a target of 10 the end becomes 370, so the angle climbs 20 degrees instead of
    // falling 340.
    end_ = {start_.x + Mathf::DeltaAngle(start_.x, target_.x), start_.y + Mathf::DeltaAngle(start_.y, target_.y),
            start_.z + Mathf::DeltaAngle(start_.z, target_.z)};
}

void EulerPlugin::Apply(float t, Ease ease) { set_(Quat::Euler(Blend(start_, end_, EvaluateEase(ease, t)))); }

void EulerPlugin::Increment() {
    Vec3 next = Extend(start_, end_);
    start_ = end_;
    end_ = next;
}

PunchPlugin::PunchPlugin(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 punch, float duration,
                         int vibrato, float elasticity)
    : get_(std::move(get)), set_(std::move(set)) {
    elasticity = Mathf::Clamp01(elasticity);
    // At least two swings: one out and one back to rest. A vibrato of 10 over 0.5 s gives 5.
    int swings = std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
    float strength = punch.Length();
    float decay = strength / static_cast<float>(swings);
    offsets_.resize(static_cast<size_t>(swings));
    for (int i = 0; i < swings - 1; ++i) {
        if (i == 0) offsets_[0] = punch;
        else if (i % 2 == 1) offsets_[size_t(i)] = -Vec3::ClampMagnitude(punch, strength * elasticity);
        else offsets_[size_t(i)] = Vec3::ClampMagnitude(punch, strength);
        // With strength 1, 5 swings and elasticity 1 the sizes are 1, -0.8, 0.6, -0.4; the last
        // offset is left at zero.
        strength -= decay;
    }
    // Later swings take longer, so the punch settles rather than buzzing to a stop.
    float weights = static_cast<float>(swings * (swings + 1)) / 2;
    float sum = 0;
    ends_.resize(offsets_.size());
    for (int i = 0; i < swings; ++i) {
        // For 5 swings the weights add up to 15, so the swings end at 1/15, 3/15, 6/15, 10/15 and
        // 1.
        sum += static_cast<float>(i + 1) / weights;
        ends_[size_t(i)] = sum;
    }
    // Rounding may leave the sum slightly off 1.
    ends_.back() = 1;
}

void PunchPlugin::Apply(float t, Ease ease) {
    size_t k = 0;
    while (k + 1 < ends_.size() && t > ends_[k]) ++k;
    float begin = k == 0 ? 0 : ends_[k - 1];
    float length = ends_[k] - begin;
    float local = length > 0 ? Mathf::Clamp01((t - begin) / length) : 1;
    Vec3 from = k == 0 ? Vec3{} : offsets_[k - 1];
    set_(rest_ + Blend(from, offsets_[k], EvaluateEase(ease, local)));
}

}  // namespace tween_detail
