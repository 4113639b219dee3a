#pragma once
// Time-based animation of one value along a curve. Each operation starts a routine on
// `callerScript` that blends from `initialValue` to `targetValue` once per frame, with the
// progress read from `lerpCurve` at the elapsed time (clamped to 0..1), and hands every blend
// to `assign`. The routine keeps its own copy of the curve and the callback, so a curve built
// on the spot for the call is safe to pass (copied once at the start, never per frame). It ends when the elapsed time reaches the curve's last key, when stopped by its
// handle, or when the caller's object is deactivated or destroyed.

#include <functional>

#include "anim/base/curve.h"
#include "anim/base/quat.h"
#include "anim/base/rgba.h"
#include "anim/base/routine.h"
#include "anim/base/vec.h"

class Component;

class MagicLerp {
public:
    template <class T>
    using Assign = std::function<T(T)>;

    static RoutineHandle FloatLerp(float initialValue, float targetValue, Curve lerpCurve, Assign<float> assign,
                                   Component& callerScript, float delay = 0);
    static RoutineHandle Vector3Lerp(Vec3 initialValue, Vec3 targetValue, Curve lerpCurve, Assign<Vec3> assign,
                                     Component& callerScript, float delay = 0);
    static RoutineHandle ColorLerp(Rgba initialValue, Rgba targetValue, Curve lerpCurve, Assign<Rgba> assign,
                                   Component& callerScript, float delay = 0);
    static RoutineHandle QuaternionLerp(Quat initialValue, Quat targetValue, Curve lerpCurve, Assign<Quat> assign,
                                        Component& callerScript, float delay = 0);
    /// A routine that only lets `timeToWait` seconds of scaled time pass (for others to await).
    static RoutineHandle Wait(float timeToWait, Component& callerScript);
};
