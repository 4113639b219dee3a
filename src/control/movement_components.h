#pragma once

/// Registers the joystick and the movement controllers with their designer fields
/// (idempotent): InputManager, NewJoystickController, PreviousInputController.
void RegisterMovementComponents();
