#pragma once
// Tweens: values animated over time by the tween system (see tweens.h), made and steered
// through small checked handles.
//
//   Tween::Scale(button.transform(), 1.1f, 0.5f).SetLoops(-1, LoopType::Yoyo);
//   cameraDistanceTween.Kill();                                  // stops where it stands
//   cameraDistanceTween = Tween::To([&] { return vcam->cameraDistance; },
//                                   [&](float d) { vcam->cameraDistance = d; }, 14, 1)
//                             .SetTarget(vcam);
//
// A tween plays by itself from the next update; it reads its start value then (after its
// delay). Tweens on a transform are tied to its scene object and end quietly when it is
// destroyed; tie getter/setter tweens to what their functions touch with SetTarget, so they
// end with it rather than calling into a destroyed object. A handle reads as dead once its
// tween has ended; every operation on a dead or empty handle does nothing.

#include <cstdint>
#include <functional>
#include <memory>

#include "anim/base/quat.h"
#include "anim/base/rgba.h"
#include "anim/base/vec.h"
#include "platform/core/object.h"
#include "platform/tween/ease.h"
#include "platform/tween/tweens.h"

class Transform;

class Tween {
public:
    /// An empty handle (reads as dead).
    Tween() = default;

    /// The tween exists: made and not yet completed, killed or ended with its target.
    bool IsActive() const { return core() != nullptr; }
    /// Active, past its delay, and not paused.
    bool IsPlaying() const;
    /// Ends the tween where it stands; with `complete`, first jumps to its end (an endless
    /// tween to the end of its current loop) and runs its completion callback.
    void Kill(bool complete = false);
    /// Kill(true).
    void Complete() { Kill(true); }
    void Pause();
    void Play();
    /// Seconds of one loop.
    float Duration() const;
    /// Seconds played since its delay ended, every loop counted.
    float Elapsed() const;
    /// Loops completed so far.
    int CompletedLoops() const;

    /// Default: the library's default ease (out-quad).
    Tween& SetEase(Ease ease);
    /// `loops` -1 plays for ever; 1 (the default) once.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// Seconds of scaled time before the tween starts (and reads its start value).
    Tween& SetDelay(float seconds);
    /// Ties the tween to an object: once it is destroyed, the tween ends without callbacks.
    Tween& SetTarget(Ref<Object> target);
    Tween& OnComplete(std::function<void()> fn);
    /// After every loop, the last one included.
    Tween& OnStepComplete(std::function<void()> fn);
    /// After every update of the running tween.
    Tween& OnUpdate(std::function<void()> fn);
    /// When the tween ends by completing or by being killed (not when its target is gone).
    Tween& OnKill(std::function<void()> fn);

    bool operator==(const Tween& o) const { return sys_ == o.sys_ && slot_ == o.slot_ && gen_ == o.gen_; }

    // ---- values through a getter and a setter -------------------------------------------
    static Tween To(std::function<float()> get, std::function<void(float)> set, float end, float duration);
    static Tween To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end, float duration);
    static Tween To(std::function<Rgba()> get, std::function<void(Rgba)> set, Rgba end, float duration);
    /// A colour (all four channels); for materials, images, sprites and texts.
    static Tween Color(std::function<Rgba()> get, std::function<void(Rgba)> set, Rgba end, float duration);
    /// The alpha of a colour only; the other channels are read fresh every update.
    static Tween Fade(std::function<Rgba()> get, std::function<void(Rgba)> set, float endAlpha, float duration);

    // ---- transforms (tied to the transform's scene object) -------------------------------
    /// World position, metres.
    static Tween Move(Transform& t, Vec3 end, float duration);
    static Tween MoveX(Transform& t, float end, float duration);
    static Tween MoveY(Transform& t, float end, float duration);
    static Tween MoveZ(Transform& t, float end, float duration);
    /// Local position, metres.
    static Tween LocalMove(Transform& t, Vec3 end, float duration);
    static Tween LocalMoveX(Transform& t, float end, float duration);
    static Tween LocalMoveY(Transform& t, float end, float duration);
    static Tween LocalMoveZ(Transform& t, float end, float duration);
    /// Local scale.
    static Tween Scale(Transform& t, Vec3 end, float duration);
    static Tween Scale(Transform& t, float uniformEnd, float duration);
    /// World rotation to Euler angles in degrees, each angle along its shorter way round;
    /// cumulative loops add the same turn again every loop.
    static Tween Rotate(Transform& t, Vec3 endEuler, float duration);
    /// Local rotation to Euler angles in degrees, as Rotate.
    static Tween LocalRotate(Transform& t, Vec3 endEuler, float duration);
    /// Shakes the local scale around its value at the start by up to `punch` and back to
    /// exactly that value: `vibrato` swings per second, `elasticity` 0..1 the size of the
    /// backward swings.
    static Tween PunchScale(Transform& t, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);

protected:
    Tween(Tweens* sys, uint32_t slot);
    tween_detail::TweenCore* core() const {
        Tweens* sys = sys_.get();
        return sys ? sys->Find(slot_, gen_) : nullptr;
    }
    /// A new tween on the tween system of the target's world, or of the current world without
    /// a target (an empty handle when there is none).
    static Tween Make(std::unique_ptr<TweenPlugin> plugin, float duration, Object* target);

    friend class Sequence;
    Ref<Tweens> sys_;  // null once the tween system is gone
    uint32_t slot_ = 0;
    uint32_t gen_ = 0;
};
