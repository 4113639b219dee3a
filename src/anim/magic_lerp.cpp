/*
 * Runs timed blends as coroutines owned by the calling component. The public operations differ
 * only in value type: each moves its curve and callback into the same routine template, which
 * picks the matching Blend overload. An optional delay passes first, then every frame adds its
 * delta time, reads the curve and calls the callback before suspending.
 */
#include "anim/magic_lerp.h"

#include "anim/base/mathf.h"
#include "platform/core/component.h"
#include "platform/core/time.h"

namespace {

float Blend(float a, float b, float p) { return a + (b - a) * p; }
Vec3 Blend(Vec3 a, Vec3 b, float p) { return {a.x + (b.x - a.x) * p, a.y + (b.y - a.y) * p, a.z + (b.z - a.z) * p}; }
Rgba Blend(Rgba a, Rgba b, float p) { return Rgba::LerpUnclamped(a, b, p); }
Quat Blend(Quat a, Quat b, float p) { return Quat::Nlerp(a, b, p); }

// The curve and the callback live in the routine's frame for as long as it runs.
template <class T>
Routine LerpRoutine(T initialValue, T targetValue, Curve lerpCurve, MagicLerp::Assign<T> assign, float delay) {
    float elapsedTime = 0;
    if (delay > 0) {
        while (elapsedTime < delay) {
            elapsedTime += Time::deltaTime();
            co_await WaitForNextFrame();
        }
    }
    // Whatever the delay overran is dropped, so the blend starts from time zero.
    elapsedTime = 0;
    const int keys = lerpCurve.length();
    // The last key's time sets the duration. An empty curve, or one whose last key is at 0, ends
    // without ever calling `assign`.
    const float duration = keys > 0 ? lerpCurve[keys - 1].time : 0.0f;
    while (elapsedTime < duration) {
        elapsedTime += Time::deltaTime();
        // Time advances before the curve is read, so the first blend is already one frame in and
        // the last is at or past the final key. The clamp holds curve values above 1 at the
        // target.
        float p = Mathf::Clamp01(lerpCurve.Evaluate(elapsedTime));
        // The value that `assign` returns is ignored.
        assign(Blend(initialValue, targetValue, p));
        co_await WaitForNextFrame();
    }
}

Routine WaitRoutine(float timeToWait) {
    float elapsedTime = 0;
    if (timeToWait <= 0) co_return;
    // With frames of 0.02 s, a wait of 0.05 s suspends three times, at 0.02, 0.04 and 0.06.
    while (elapsedTime < timeToWait) {
        elapsedTime += Time::deltaTime();
        co_await WaitForNextFrame();
    }
}

}  // namespace

RoutineHandle MagicLerp::FloatLerp(float initialValue, float targetValue, Curve lerpCurve, Assign<float> assign,
                                   Component& callerScript, float delay) {
    return callerScript.StartRoutine(
        LerpRoutine<float>(initialValue, targetValue, std::move(lerpCurve), std::move(assign), delay));
}

RoutineHandle MagicLerp::Vector3Lerp(Vec3 initialValue, Vec3 targetValue, Curve lerpCurve, Assign<Vec3> assign,
                                     Component& callerScript, float delay) {
    return callerScript.StartRoutine(
        LerpRoutine<Vec3>(initialValue, targetValue, std::move(lerpCurve), std::move(assign), delay));
}

RoutineHandle MagicLerp::ColorLerp(Rgba initialValue, Rgba targetValue, Curve lerpCurve, Assign<Rgba> assign,
                                   Component& callerScript, float delay) {
    return callerScript.StartRoutine(
        LerpRoutine<Rgba>(initialValue, targetValue, std::move(lerpCurve), std::move(assign), delay));
}

RoutineHandle MagicLerp::QuaternionLerp(Quat initialValue, Quat targetValue, Curve lerpCurve, Assign<Quat> assign,
                                        Component& callerScript, float delay) {
    return callerScript.StartRoutine(
        LerpRoutine<Quat>(initialValue, targetValue, std::move(lerpCurve), std::move(assign), delay));
}

RoutineHandle MagicLerp::Wait(float timeToWait, Component& callerScript) {
    return callerScript.StartRoutine(WaitRoutine(timeToWait));
}
