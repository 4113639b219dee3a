#include "platform/vcam/vcam_components.h"

#include "platform/core/type_registry.h"
#include "platform/vcam/camera_brain.h"
#include "platform/vcam/virtual_camera.h"

void RegisterVcamComponents() {
    auto& r = ComponentRegistry::Get();
    if (r.Find("VirtualCamera")) return;
    r.Register<VirtualCamera>("VirtualCamera")
        .Field("follow", &VirtualCamera::follow)
        .Field("priority", &VirtualCamera::priority)
        .Field("cameraDistance", &VirtualCamera::cameraDistance)
        .Field("pitch", &VirtualCamera::pitch)
        .Field("yaw", &VirtualCamera::yaw)
        .Field("screenPosition", &VirtualCamera::screenPosition)
        .Field("trackedOffset", &VirtualCamera::trackedOffset)
        .Field("damping", &VirtualCamera::damping)
        .Field("fieldOfView", &VirtualCamera::fieldOfView)
        .Field("noiseAmplitudeGain", &VirtualCamera::noiseAmplitudeGain)
        .Field("noiseFrequency", &VirtualCamera::noiseFrequency)
        .Field("noisePositionAmplitude", &VirtualCamera::noisePositionAmplitude)
        .Field("noiseRotationAmplitude", &VirtualCamera::noiseRotationAmplitude)
        .Field("noiseSeed", &VirtualCamera::noiseSeed);
    r.Register<CameraBrain>("CameraBrain")
        .Field("blendTime", &CameraBrain::blendTime)
        .Field("aspect", &CameraBrain::aspect);
}
