#pragma once
// The value kinds tweens animate: plain values through a getter and a setter (float, Vec3,
// Rgba), one axis of a vector, the alpha of a colour, Euler rotations and the punch.

#include <functional>
#include <utility>
#include <vector>

#include "anim/base/quat.h"
#include "anim/base/rgba.h"
#include "anim/base/vec.h"
#include "platform/tween/tween_plugin.h"

namespace tween_detail {

inline float Blend(float a, float b, float t) { return a + (b - a) * t; }
inline Vec3 Blend(Vec3 a, Vec3 b, float t) { return Vec3::LerpUnclamped(a, b, t); }
inline Rgba Blend(Rgba a, Rgba b, float t) { return Rgba::LerpUnclamped(a, b, t); }
/// b + (b - a): the end of the next cumulative loop.
inline float Extend(float a, float b) { return b + (b - a); }
inline Vec3 Extend(Vec3 a, Vec3 b) { return b + (b - a); }
inline Rgba Extend(Rgba a, Rgba b) { return {2 * b.r - a.r, 2 * b.g - a.g, 2 * b.b - a.b, 2 * b.a - a.a}; }

/// A whole value from its start (read at startup) to a fixed end.
template <class T>
class ValuePlugin final : public TweenPlugin {
public:
    ValuePlugin(std::function<T()> get, std::function<void(T)> set, T end)
        : get_(std::move(get)), set_(std::move(set)), end_(end) {}
    void Startup() override { start_ = get_(); }
    void Apply(float t, Ease ease) override { set_(Blend(start_, end_, EvaluateEase(ease, t))); }
    void Increment() override {
        T next = Extend(start_, end_);
        start_ = end_;
        end_ = next;
    }

private:
    std::function<T()> get_;
    std::function<void(T)> set_;
    T start_{}, end_;
};

/// One component (0 x, 1 y, 2 z) of a vector; the others are read fresh at every step, so
/// other motion on them is kept.
class AxisPlugin final : public TweenPlugin {
public:
    AxisPlugin(std::function<Vec3()> get, std::function<void(Vec3)> set, int axis, float end)
        : get_(std::move(get)), set_(std::move(set)), axis_(axis), end_(end) {}
    void Startup() override { start_ = get_()[axis_]; }
    void Apply(float t, Ease ease) override;
    void Increment() override;

private:
    std::function<Vec3()> get_;
    std::function<void(Vec3)> set_;
    int axis_;
    float start_ = 0, end_;
};

/// The alpha of a colour; red, green and blue are read fresh at every step.
class AlphaPlugin final : public TweenPlugin {
public:
    AlphaPlugin(std::function<Rgba()> get, std::function<void(Rgba)> set, float end)
        : get_(std::move(get)), set_(std::move(set)), end_(end) {}
    void Startup() override { start_ = get_().a; }
    void Apply(float t, Ease ease) override;
    void Increment() override;

private:
    std::function<Rgba()> get_;
    std::function<void(Rgba)> set_;
    float start_ = 0, end_;
};

/// A rotation tweened in Euler angles (degrees), each angle along its shorter way round.
class EulerPlugin final : public TweenPlugin {
public:
    EulerPlugin(std::function<Quat()> get, std::function<void(Quat)> set, Vec3 endEuler)
        : get_(std::move(get)), set_(std::move(set)), target_(endEuler) {}
    void Startup() override;
    void Apply(float t, Ease ease) override;
    void Increment() override;

private:
    std::function<Quat()> get_;
    std::function<void(Quat)> set_;
    Vec3 target_;
    Vec3 start_{}, end_{};
};

/// A punch: the value swings out along the punch vector, back through its rest value with
/// shrinking swings, and ends exactly at rest. The ease shapes each swing.
class PunchPlugin final : public TweenPlugin {
public:
    /// `vibrato` swings per second of `duration`; `elasticity` 0..1 scales the backward swings.
    PunchPlugin(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 punch, float duration, int vibrato,
                float elasticity);
    void Startup() override { rest_ = get_(); }
    void Apply(float t, Ease ease) override;

private:
    std::function<Vec3()> get_;
    std::function<void(Vec3)> set_;
    Vec3 rest_{};
    std::vector<Vec3> offsets_;  ///< offset from rest at the end of each swing; the last is zero
    std::vector<float> ends_;    ///< progress (0..1) at which each swing ends; the last is 1
};

}  // namespace tween_detail
