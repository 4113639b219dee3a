#pragma once
// The camera rig: the single access point to the game's camera. It sits on the rendering
// camera's object; the view itself comes from a virtual camera that follows a target at a
// framing distance, with a noise stage for shaking. The rig has no per-frame logic: it only
// changes the virtual camera's settings (shake, zoom, follow target, priority) and reads or
// sets the rendering camera's background colour. Zoom and shake run on the tween clock
// (scaled game time).

#include "anim/base/rgba.h"
#include "platform/core/component.h"
#include "platform/core/world.h"
#include "platform/core/object.h"
#include "platform/tween/tween.h"

class Camera;
class VirtualCamera;

class CustomCam final : public Component {
public:
    /// The camera rig; a later one simply replaces the earlier.
    static inline Singleton<CustomCam> Instance;

    /// The game's virtual camera (designer-set).
    Ref<VirtualCamera> vCam;
    /// The camera that renders the scene; other components project world points through it.
    Ref<Camera> camera;
    /// The virtual camera whose noise stage shakes (its amplitude gain is the shake strength);
    /// `vCam` itself, taken when created.
    Ref<VirtualCamera> noiseStage;
    /// The virtual camera whose framing stage zooms (its camera distance, metres); `vCam`
    /// itself, taken when created.
    Ref<VirtualCamera> framingStage;
    /// The running distance tween, if any.
    Tween cameraDistanceTween;

    void Awake() override;

    /// Noise amplitude gain = `intensity` at the tweens' next update, back to 0 after `time` seconds.
    void Shake(float intensity, float time);
    /// Tweens the framing distance (metres) to `newDistance` over `time` seconds, killing a
    /// running distance tween where it stands first.
    void SetCameraDistance(float newDistance, float time);
    /// The virtual camera stops following (its view stays where it is).
    void StopFollowTarget();
    /// The virtual camera follows `newTarget` (null: stops following).
    void ChangeTarget(Transform* newTarget);
    /// The virtual camera's priority; the live one of highest priority drives the view.
    void SetPriority(int newPriority);
    /// The rendering camera's background colour.
    Rgba GetBackgroundColor() const;
    /// Sets the rendering camera's background colour.
    void SetBackgroundColor(Rgba color);

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<CustomCam>& type);
};
