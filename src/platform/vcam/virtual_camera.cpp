/*
 * Turns a follow target into a camera placement once per frame. UpdateState finds the spot from
 * which the tracked point lands at its place on the screen, closes the gap from the previous spot
 * with damping and a dead zone, then lays shake over the result. The unshaken spot lives in
 * framed_ and carries over between frames, while state_ is rebuilt from it. hasState_ decides
 * whether damping may start from framed_, and clearing it makes the next update jump.
 */
#include "platform/vcam/virtual_camera.h"

#include <cmath>

#include "anim/base/mathf.h"
#include "platform/core/world.h"
#include "platform/vcam/camera_noise.h"
#include "platform/vcam/vcam_system.h"
#include "platform/core/type_registry.h"

namespace {
// exp(-k) = 0.01: a damping time closes 99 % of the gap.
constexpr float kDampK = 4.60517f;

float DampShare(float dampTime, float dt) { return dampTime > 0 ? 1 - std::exp(-kDampK * dt / dampTime) : 1; }
}  // namespace

// Clearing hasState_ makes a re-enabled camera jump to its target instead of gliding from an old
// spot. placed_ is kept, so without a target it resumes at its last framed position.
void VirtualCamera::OnEnable() {
    system_ = world().Get<VcamSystem>();
    if (system_) enableOrder_ = system_->Add(*this);
    hasState_ = false;
}

void VirtualCamera::OnDisable() {
    if (system_) system_->Remove(*this);
    system_ = nullptr;
}

void VirtualCamera::UpdateState(float dt, float aspect) {
    const uint64_t frame = world().time().frameCount;
    // hasState_ is tested too because lastFrame_ starts at 0 and would otherwise match a first
    // update in frame 0.
    if (hasState_ && frame == lastFrame_) return;
    lastFrame_ = frame;

    const Quat rot = Quat::Euler(pitch, yaw, 0);
    const float fov = FieldOfViewFor(aspect);
    if (SceneObject* target = follow.get()) {
        // A new target is framed at once: it may be anywhere (a new level, a revive).
        if (target->id() != framedTarget_) hasState_ = false;
        // Not cleared while there is no target, so getting the same object back is damped, whereas
        // a different one snaps.
        framedTarget_ = target->id();
        // Half the view's height at a distance of 1. At 60 degrees and d = 14 the half height is
        // about 8.08 m, so screenPosition.y = 0.75 puts the point 4.04 m above the view's axis.
        const float tanV = std::tan(fov * 0.5f * Mathf::Deg2Rad);
        const float d = cameraDistance;
        // The tracked point in camera space sits d ahead, shifted to its place in the viewport.
        const Vec3 inView{(screenPosition.x - 0.5f) * 2 * d * tanV * aspect, (screenPosition.y - 0.5f) * 2 * d * tanV,
                          d};
        const Vec3 desired = target->transform.position() + trackedOffset - rot * inView;
        if (!hasState_) {
            framed_ = desired;
        } else {
            // Taken into the camera's axes, so that damping and the dead zone act on sideways,
            // vertical and depth motion separately.
            Vec3 gap = rot.Inverse() * (desired - framed_);
            // Inside the dead zone the target moves sideways on the screen; past it the camera
            // follows only by what it is past.
            const float deadHalf = deadZoneWidth * d * tanV * aspect;
            // With deadHalf 1.6 a gap of 2 becomes 0.4 and a gap of -2 becomes -0.4, so the target
            // comes to rest at the zone's edge, not its centre.
            gap.x = std::fabs(gap.x) <= deadHalf ? 0.0f : gap.x - std::copysign(deadHalf, gap.x);
            gap = {gap.x * DampShare(damping.x, dt), gap.y * DampShare(damping.y, dt),
                   gap.z * DampShare(damping.z, dt)};
            framed_ += rot * gap;
        }
    } else if (!placed_) {
        framed_ = transform().position();  // nothing framed yet: start where the object stands
    }
    placed_ = true;
    hasState_ = true;

    // Summed step by step, so a change of noiseFrequency alters the speed without making the shake
    // jump. It advances at gain 0 as well.
    noiseTime_ += static_cast<double>(dt) * noiseFrequency;
    state_.position = framed_;
    state_.rotation = rot;
    state_.fieldOfView = fov;
    if (noiseAmplitudeGain != 0) {
        // Channels 0 to 2 shift and 3 to 5 turn, which keeps the six axes from moving in step.
        const auto seed = static_cast<uint32_t>(noiseSeed);
        auto n = [&](uint32_t channel) { return CameraNoise::Sample(seed, channel, noiseTime_) * noiseAmplitudeGain; };
        const Vec3 shift{n(0) * noisePositionAmplitude.x, n(1) * noisePositionAmplitude.y,
                         n(2) * noisePositionAmplitude.z};
        const Vec3 turn{n(3) * noiseRotationAmplitude.x, n(4) * noiseRotationAmplitude.y,
                        n(5) * noiseRotationAmplitude.z};
        // Shake goes into state_ only. Written to framed_, it would enter the next frame's gap and
        // be damped as if the target had moved.
        state_.position = framed_ + rot * shift;
        state_.rotation = rot * Quat::Euler(turn);
    }
}

// For a horizontal bound of 60 at aspect 0.5, tanH is 0.577 and the needed angle is 2 *
// atan(1.155), about 98 degrees, which beats a fieldOfView of 60. At aspect 16:9 only 36 are
// needed, so 60 stays. The negated tests also send NaN to the plain fieldOfView, and the cap of
// 170 keeps the tangent away from its pole at 90.
float VirtualCamera::FieldOfViewFor(float aspect) const {
    if (!(horizontalFieldOfView > 0) || !(aspect > 0)) return fieldOfView;
    // The vertical angle whose view is horizontalFieldOfView wide at this aspect.
    const float tanH = std::tan(std::min(horizontalFieldOfView, 170.0f) * 0.5f * Mathf::Deg2Rad);
    const float needed = 2 * std::atan(tanH / aspect) * Mathf::Rad2Deg;
    return std::max(fieldOfView, std::min(needed, 170.0f));
}

void VirtualCamera::Describe(TypeBuilder<VirtualCamera>& type) {
    type.Doc(
            "A placement for the rendering camera, framed every frame from a follow target, with shake on top; the "
            "live one of highest priority drives the view")
        .Field("follow", &VirtualCamera::follow, "What the camera frames; null: it holds where it is")
        .Field("priority", &VirtualCamera::priority, "The live camera of highest priority drives the view")
        .Field("cameraDistance", &VirtualCamera::cameraDistance, "From the camera to the tracked point", Unit::kMetres,
               Range{0, 100000})
        .Field("pitch", &VirtualCamera::pitch, "Look-down angle (90 looks straight down)", Unit::kDegrees,
               Range{-90, 90})
        .Field("yaw", &VirtualCamera::yaw, "Heading of the view (0 along +z, 90 along +x)", Unit::kDegrees)
        .Field("screenPosition", &VirtualCamera::screenPosition,
               "Where the tracked point appears in the viewport, from the bottom left", Range{0, 1})
        .Field("trackedOffset", &VirtualCamera::trackedOffset, "Added to the target's position", Unit::kMetres)
        .Field("damping", &VirtualCamera::damping,
               "Time to close 99 % of a gap along the camera's x, y, z; 0 follows exactly", Unit::kSeconds,
               Range{0, 100})
        .Field("fieldOfView", &VirtualCamera::fieldOfView, "Vertical field of view", Unit::kDegrees, Range{1, 179})
        .Field("horizontalFieldOfView", &VirtualCamera::horizontalFieldOfView,
               "Narrowest horizontal field of view: on a narrow (portrait) screen the vertical one widens to keep it; "
               "0: none",
               Unit::kDegrees, Range{0, 170})
        .Field("deadZoneWidth", &VirtualCamera::deadZoneWidth,
               "Share of the screen's width around the screen position within which the target moves sideways "
               "without the camera following",
               Range{0, 1})
        .Field("noiseAmplitudeGain", &VirtualCamera::noiseAmplitudeGain, "Shake strength; 0 turns the noise off",
               Range{0, 1000})
        .Field("noiseFrequency", &VirtualCamera::noiseFrequency, "Speed of the shake", Unit::kHertz, Range{0, 1000})
        .Field("noisePositionAmplitude", &VirtualCamera::noisePositionAmplitude,
               "Position shake at gain 1 along the camera's x, y, z", Unit::kMetres, Range{0, 1000})
        .Field("noiseRotationAmplitude", &VirtualCamera::noiseRotationAmplitude,
               "Rotation shake at gain 1 about the camera's x, y, z", Unit::kDegrees, Range{0, 180})
        .Field("noiseSeed", &VirtualCamera::noiseSeed, "Seed of the shake: the same seed shakes the same way");
}
