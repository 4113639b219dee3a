#pragma once
// The brain on the rendering camera's object: after the frame's LateUpdates (driven by the
// VcamSystem) it places its own object from the live virtual camera of highest priority, and
// blends over `blendTime` seconds when that camera changes. It moves only its own transform;
// the field of view reaches the renderer through `onFieldOfView`.

#include <functional>

#include "platform/core/component.h"
#include "platform/vcam/virtual_camera.h"

class CameraBrain final : public Component {
public:
    /// Seconds of the eased blend when the live camera changes; 0 cuts.
    float blendTime = 0.5f;
    /// Viewport width / height, for screen-position framing (portrait by default).
    float aspect = 1080.0f / 1920.0f;
    /// Receives the vertical field of view in degrees every frame (set by the renderer's glue).
    std::function<void(float)> onFieldOfView;

    /// The virtual camera driving the view now, or null.
    VirtualCamera* liveCamera() const { return live_.get(); }
    bool isBlending() const { return blending_; }
    /// The placement given to this object on its last update.
    const CameraState& output() const { return output_; }

    /// Updates the enabled virtual cameras and places this object (the VcamSystem calls it).
    void ManualUpdate(float dt);

    void OnEnable() override;
    void OnDisable() override;

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<CameraBrain>& type);

private:
    Ref<VcamSystem> system_;
    Ref<VirtualCamera> live_;
    CameraState output_;
    CameraState from_;  ///< where the running blend started
    float blendElapsed_ = 0;
    bool blending_ = false;
    bool hasOutput_ = false;
};
