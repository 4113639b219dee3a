#include "control/custom_cam.h"

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/tween/sequence.h"
#include "platform/vcam/camera_brain.h"
#include "platform/vcam/virtual_camera.h"
#include "platform/core/type_registry.h"

void CustomCam::Awake() {
    // A later rig simply takes over.
    Instance = this;
    // The rig sits on the rendering camera's object; that camera serves when none is set.
    if (!camera) camera = GetComponent<Camera>();
    noiseStage = vCam;
    framingStage = vCam;
    // The live virtual camera's field of view (widened on narrow screens) is the lens.
    if (auto* brain = GetComponent<CameraBrain>()) {
        Ref<Camera> lens = camera;
        brain->onFieldOfView = [lens](float degrees) {
            if (lens) lens->fieldOfView = degrees;
        };
    }
}

void CustomCam::Shake(float intensity, float time) {
    world().TraceEvent("camera_shake", {{"intensity", intensity}, {"time", time}});
    Ref<VirtualCamera> noise = noiseStage;
    if (!noise) return;
    // Not kept: a shake cannot be cancelled, and its closing step zeroes the gain even while a
    // later shake is still running.
    Sequence::Create(world())
        .AppendCallback([noise, intensity] {
            if (noise) noise->noiseAmplitudeGain = intensity;
        })
        .AppendInterval(time)
        .AppendCallback([noise] {
            if (noise) noise->noiseAmplitudeGain = 0;
        })
        .SetTarget(noise);
}

void CustomCam::SetCameraDistance(float newDistance, float time) {
    world().TraceEvent("camera_distance", {{"distance", newDistance}, {"time", time}});
    // Killed where it stands: the new tween starts from the distance reached so far.
    cameraDistanceTween.Kill();
    Ref<VirtualCamera> framing = framingStage;
    if (!framing) {
        cameraDistanceTween = Tween();
        return;
    }
    cameraDistanceTween = Tween::To([framing] { return framing ? framing->cameraDistance : 0.0f; },
                                    [framing](float d) {
                                        if (framing) framing->cameraDistance = d;
                                    },
                                    newDistance, time)
                              .SetTarget(framing);
}

void CustomCam::StopFollowTarget() {
    world().TraceEvent("camera_follow", {{"target", nullptr}});
    if (vCam) vCam->follow.reset();
}

void CustomCam::ChangeTarget(Transform* newTarget) {
    world().TraceEvent("camera_follow",
                       {{"target", newTarget ? nlohmann::json(newTarget->object().name()) : nlohmann::json()}});
    if (!vCam) return;
    if (newTarget) vCam->follow = &newTarget->object();
    else vCam->follow.reset();
}

void CustomCam::SetPriority(int newPriority) {
    world().TraceEvent("camera_priority", {{"priority", newPriority}});
    if (vCam) vCam->priority = newPriority;
}

Rgba CustomCam::GetBackgroundColor() const { return camera ? camera->backgroundColor : Rgba(); }

void CustomCam::SetBackgroundColor(Rgba color) {
    if (camera) camera->backgroundColor = color;
}

void CustomCam::Describe(TypeBuilder<CustomCam>& type) {
    type.Doc(
            "The camera rig on the rendering camera's object: shake, zoom, follow target and priority of the "
            "game's virtual camera")
        .Field("vCam", &CustomCam::vCam, "The game's virtual camera")
        .Field("camera", &CustomCam::camera, "The camera that renders the scene")
        .Method("StopFollowTarget", &CustomCam::StopFollowTarget, "The view stops following and stays where it is")
        .Method("ChangeTarget", &CustomCam::ChangeTarget, "The view follows this object")
        .Method("SetPriority", &CustomCam::SetPriority, "The virtual camera's priority");
}
