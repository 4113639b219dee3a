#pragma once
// A virtual camera: a placement for the rendering camera, worked out every frame from a follow
// target (the framing stage) with procedural shake on top (the noise stage). The brain on the
// rendering camera (CameraBrain) takes the live virtual camera of highest priority.
//
// Framing: the camera looks down at a fixed `pitch` along heading `yaw` and stands so that the
// tracked point (the follow target's position plus `trackedOffset`) is `cameraDistance` metres
// ahead of it and appears at `screenPosition` in the viewport. Without a follow target the
// camera holds where it was (its own object's placement until it has framed anything).
//
// The camera's own transform is not moved; its state is read by the brain.

#include <cstdint>

#include "anim/base/quat.h"
#include "anim/base/vec.h"
#include "platform/core/component.h"

/// Where a camera stands and looks.
struct CameraState {
    Vec3 position{};         ///< world position, metres
    Quat rotation{};         ///< world rotation; the camera looks along its +z
    float fieldOfView = 60;  ///< vertical, degrees
};

class VcamSystem;

class VirtualCamera final : public Component {
public:
    // ---- target and priority ------------------------------------------------------------
    /// What the camera frames; none: the camera holds where it is.
    Ref<SceneObject> follow;
    /// The live camera of highest priority drives the brain (ties: the one enabled last).
    int priority = 10;

    // ---- framing stage --------------------------------------------------------------------
    /// Metres from the camera to the tracked point along the view direction; may change at run time.
    float cameraDistance = 14;
    /// Look-down angle, degrees (90 looks straight down).
    float pitch = 50;
    /// Heading of the view, degrees (0 looks along +z, 90 along +x).
    float yaw = 0;
    /// Where the tracked point appears in the viewport, 0..1 from the bottom left.
    Vec2 screenPosition{0.5f, 0.5f};
    /// World offset added to the follow target's position to give the tracked point, metres.
    Vec3 trackedOffset{};
    /// Seconds to close 99 % of a gap along the camera's x, y and z; 0 follows exactly.
    Vec3 damping{};
    /// Vertical field of view, degrees.
    float fieldOfView = 60;
    /// Narrowest horizontal field of view, degrees: on a screen too narrow for it (portrait) the
    /// vertical field of view widens until the view is this wide; 0: no such bound.
    float horizontalFieldOfView = 0;
    /// Share of the viewport's width, centred on `screenPosition`, within which the target moves
    /// sideways without the camera following (0..1); past it the camera follows.
    float deadZoneWidth = 0;

    // ---- noise stage ------------------------------------------------------------------------
    /// Shake strength: multiplies both amplitudes; 0 turns the noise off.
    float noiseAmplitudeGain = 0;
    /// Speed of the noise, lattice steps per second (Hz).
    float noiseFrequency = 10;
    /// Position shake at gain 1 along the camera's x, y, z, metres.
    Vec3 noisePositionAmplitude{0.1f, 0.1f, 0.05f};
    /// Rotation shake at gain 1 about the camera's x, y, z, degrees.
    Vec3 noiseRotationAmplitude{0.6f, 0.6f, 0.3f};
    /// Seed of the noise: the same seed shakes the same way.
    int noiseSeed = 0;

    /// This frame's placement: framing plus noise.
    const CameraState& state() const { return state_; }
    /// This frame's placement without the noise.
    Vec3 framedPosition() const { return framed_; }
    /// Order of enabling, for priority ties.
    uint64_t enableOrder() const { return enableOrder_; }
    /// Skips damping on the next update (after a teleport of the target).
    void SnapNextUpdate() { hasState_ = false; }
    /// The vertical field of view used on a viewport of `aspect` (width / height), degrees.
    float FieldOfViewFor(float aspect) const;

    /// Advances framing and noise by `dt` seconds for a viewport of `aspect` (width / height).
    /// Runs once per frame; later calls in the same frame do nothing.
    void UpdateState(float dt, float aspect);

    void OnEnable() override;
    void OnDisable() override;

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<VirtualCamera>& type);

private:
    Ref<VcamSystem> system_;
    uint64_t framedTarget_ = 0;  ///< id of the object followed last
    CameraState state_;
    Vec3 framed_{};
    double noiseTime_ = 0;
    uint64_t lastFrame_ = 0;
    uint64_t enableOrder_ = 0;
    bool hasState_ = false;  ///< framed since enabled (damping may start from framed_)
    bool placed_ = false;    ///< framed_ holds a placement
};
