#include "control/control_components.h"

#include "control/camera_target.h"
#include "control/custom_cam.h"
#include "platform/core/type_registry.h"
#include "platform/render/camera.h"
#include "platform/vcam/virtual_camera.h"

void RegisterControlComponents() {
    ComponentRegistry& r = ComponentRegistry::Get();
    if (r.Find("CustomCam")) return;
    r.Register<CustomCam>("CustomCam")
        .Field("vCam", &CustomCam::vCam)
        .Field("camera", &CustomCam::camera)
        .Method("StopFollowTarget", &CustomCam::StopFollowTarget);
    r.Register<CameraTarget>("CameraTarget");
}
