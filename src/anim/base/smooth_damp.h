#pragma once
// Critically damped spring towards a target without overshoot. `velocity` is kept by the
// caller between calls. The game always passes an unlimited maximum speed.

#include "anim/base/mathf.h"
#include "anim/base/vec.h"

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = Mathf::Infinity);
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed = Mathf::Infinity);
