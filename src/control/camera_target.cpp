#include "control/camera_target.h"

#include "control/custom_cam.h"

void CameraTarget::Start() {
    if (CustomCam::Instance) CustomCam::Instance->ChangeTarget(&transform());
}
