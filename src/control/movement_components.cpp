/*
 * Registers the joystick and both movement controllers with the component registry, listing the
 * fields that can be set by name. The controller's `player` field depends on whether the player
 * header is available at build time.
 */
#include "control/movement_components.h"

#include "control/input_manager.h"
#include "control/new_joystick_controller.h"
#include "control/previous_input_controller.h"
#include "platform/core/type_registry.h"
#include "platform/render/animator.h"
#if __has_include("characters/player.h")
#include "characters/player.h"
#define BB_CONTROL_HAS_PLAYER 1
#endif

void RegisterMovementComponents() {
    ComponentRegistry& r = ComponentRegistry::Get();
    // This one name stands for the whole set: if it is found, nothing is registered again. A
    // component added below is therefore skipped too when the name already exists.
    if (r.Find("NewJoystickController")) return;
    r.Register<InputManager>("InputManager").Field("maxMagnitude", &InputManager::maxMagnitude);
    auto joystick = r.Register<NewJoystickController>("NewJoystickController");
    joystick.Field("animator", &NewJoystickController::animator)
        .Field("zoneSize", &NewJoystickController::zoneSize)
        .Field("joystickSpeedCurve", &NewJoystickController::joystickSpeedCurve)
        .Field("drag", &NewJoystickController::drag)
        .Field("moveSpeed", &NewJoystickController::moveSpeed)
        .Field("moveSpeedWhileGrabbing", &NewJoystickController::moveSpeedWhileGrabbing)
        .Field("turningTime", &NewJoystickController::turningTime)
        .Field("canMove", &NewJoystickController::canMove)
        .Method("Initialize", &NewJoystickController::Initialize);
#ifdef BB_CONTROL_HAS_PLAYER
    // Without the player header this field is not bound here; a controller whose `player` is null
    // uses moveSpeed as its top speed.
    joystick.Field("player", &NewJoystickController::player);
#endif
    r.Register<PreviousInputController>("PreviousInputController")
        .Field("drag", &PreviousInputController::drag)
        .Field("inputMultiplier", &PreviousInputController::inputMultiplier)
        .Field("maxAcceleration", &PreviousInputController::maxAcceleration)
        .Field("maxMoveSpeed", &PreviousInputController::maxMoveSpeed);
}
