#pragma once
// The curve shapes the game's animations use, built in code. Each call returns a new curve.

#include "anim/base/curve.h"

class CustomCurve {
public:
    /// A rise from 0 at time 0 to 1 at `time` that starts steep and settles; `intensity` 2
    /// gives the quadratic ease-out 2s - s^2, larger values overshoot 1 before settling.
    static Curve SlopeUpEasyIn(float time, float intensity);
    /// 0 at both ends and 1 at half time: 4s(1 - s).
    static Curve HumpedCurve(float time);
    /// `numberOfKeys` keys at random times in 0..time with random values in min..max.
    static Curve RandomCurve(float min, float max, int numberOfKeys, float time);
    /// `numberOfKeys` keys at 0, T/n, 2T/n, ... with random values in min..max.
    static Curve RandomDistributedCurve(float min, float max, int numberOfKeys, float time);
};
