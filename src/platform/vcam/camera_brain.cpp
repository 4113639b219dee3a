/*
 * Places the rendering camera from the best virtual camera and eases between placements when that
 * changes. Enabling registers the brain with the world's VcamSystem; ManualUpdate then updates the
 * cameras, picks one, blends and applies the result. Without a system it does nothing.
 */
#include "platform/vcam/camera_brain.h"

#include "anim/base/mathf.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/vcam/vcam_system.h"
#include "platform/core/type_registry.h"

void CameraBrain::OnEnable() {
    system_ = world().Get<VcamSystem>();
    if (system_) system_->Add(*this);
    else Log::Warningf("CameraBrain on \"{}\": the world has no VcamSystem; the camera will not move", name());
}

void CameraBrain::OnDisable() {
    if (system_) system_->Remove(*this);
    system_ = nullptr;
}

void CameraBrain::ManualUpdate(float dt) {
    if (!system_) return;
    for (VirtualCamera* c : system_->cameras()) c->UpdateState(dt, aspect);
    VirtualCamera* best = system_->Best();
    if (!best) return;  // no camera: hold the last placement

    // The first camera is taken without a blend, since there is no earlier output to start from.
    if (best != live_.get()) {
        // Blend from wherever the view is now, so a change during a blend stays smooth.
        blending_ = hasOutput_ && blendTime > 0;
        from_ = output_;
        blendElapsed_ = 0;
        live_ = best;
    }
    // Read on every update, so a blend heads for a target that may itself be moving.
    const CameraState& to = best->state();
    blendElapsed_ += dt;
    if (blending_ && blendElapsed_ >= blendTime) blending_ = false;  // ends exactly on the camera
    if (blending_) {
        float t = Mathf::Clamp01(blendElapsed_ / blendTime);
        // Smoothstep starts and ends with zero speed: a quarter of the way through, w is about
        // 0.16, and halfway it is 0.5.
        float w = t * t * (3 - 2 * t);
        output_.position = Vec3::LerpUnclamped(from_.position, to.position, w);
        output_.rotation = Quat::Slerp(from_.rotation, to.rotation, w);
        output_.fieldOfView = Mathf::LerpUnclamped(from_.fieldOfView, to.fieldOfView, w);
    } else {
        output_ = to;
    }
    // Set only after a real placement, which allows the next change to blend.
    hasOutput_ = true;
    transform().SetPositionAndRotation(output_.position, output_.rotation);
    if (onFieldOfView) onFieldOfView(output_.fieldOfView);
}

void CameraBrain::Describe(TypeBuilder<CameraBrain>& type) {
    type.Doc("On the rendering camera: places it from the live virtual camera and blends when that changes")
        .Field("blendTime", &CameraBrain::blendTime, "Length of the blend when the live camera changes; 0 cuts",
               Unit::kSeconds, Range{0, 100})
        .Field("aspect", &CameraBrain::aspect, "Viewport width / height for framing (portrait by default)",
               Range{0.01, 100});
}
