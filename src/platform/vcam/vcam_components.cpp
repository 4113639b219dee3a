/*
 * Ties both component classes to fixed string keys, which stay the same if a class is renamed.
 */
#include "platform/vcam/vcam_components.h"

#include "platform/core/type_registry.h"
#include "platform/vcam/camera_brain.h"
#include "platform/vcam/virtual_camera.h"

void RegisterVcamComponents() {
    TypeRegistry& r = TypeRegistry::Get();
    r.Register<VirtualCamera>("VirtualCamera");
    r.Register<CameraBrain>("CameraBrain");
}
