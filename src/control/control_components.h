#pragma once
// The input, movement and camera component types (InputManager, NewJoystickController,
// PreviousInputController, CustomCam, CameraTarget), registered with the type registry under
// the names data uses; each describes its designer fields and operations in its own .cpp.
// Safe to call more than once.
void RegisterControlComponents();
