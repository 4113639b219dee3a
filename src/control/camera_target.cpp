/*
 * Hands its own transform to the camera rig once, at start; without a rig it does nothing.
 */
#include "control/camera_target.h"

#include "control/custom_cam.h"
#include "platform/core/type_registry.h"

void CameraTarget::Start() {
    if (CustomCam::Instance) CustomCam::Instance->ChangeTarget(&transform());
}

void CameraTarget::Describe(TypeBuilder<CameraTarget>& type) {
    type.Doc("Marks the object of a level that the camera rig follows");
}
