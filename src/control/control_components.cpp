/*
 * Binds five component types to the names the type registry knows them by. Each string must match
 * the name used in data, so renaming a class must not change it.
 */
#include "control/control_components.h"

#include "control/camera_target.h"
#include "control/custom_cam.h"
#include "control/input_manager.h"
#include "control/new_joystick_controller.h"
#include "control/previous_input_controller.h"
#include "platform/core/type_registry.h"

void RegisterControlComponents() {
    TypeRegistry& r = TypeRegistry::Get();
    r.Register<InputManager>("InputManager");
    r.Register<NewJoystickController>("NewJoystickController");
    r.Register<PreviousInputController>("PreviousInputController");
    r.Register<CustomCam>("CustomCam");
    r.Register<CameraTarget>("CameraTarget");
}
