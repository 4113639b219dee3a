/*
 * Turns pointer positions into joystick direction, amplitude and drag. The direction and amplitude
 * queries share one centre, stored by whichever runs first in a touch, while the drag query keeps
 * its own last position. Update clears both on release, and ForgetStaleTouch covers a release it
 * did not see.
 */
#include "control/input_manager.h"

#include "anim/base/mathf.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/core/type_registry.h"

void InputManager::Awake() { ClaimSingleton(Instance, this); }

void InputManager::Update() {
    if (!Input::GetMouseButtonUp(0)) return;
    // Read before the reset, so a release is traced only if the touch had a centre.
    bool hadCentre = !IsUnset(joystickPosition_);
    previousInputPosition_ = {};
    joystickPosition_ = {};
    if (hadCentre) world().TraceEvent("joystick_released");
}

void InputManager::ForgetStaleTouch() {
    if (!Input::GetMouseButtonDown(0)) return;
    uint64_t frame = Time::frameCount();
    // Only positions from an earlier frame are dropped. One stored in this frame belongs to the
    // current press and must survive further queries while the button still reads as just pressed.
    if (!IsUnset(joystickPosition_) && centreFrame_ < frame) joystickPosition_ = {};
    if (!IsUnset(previousInputPosition_) && previousFrame_ < frame) previousInputPosition_ = {};
}

void InputManager::EnsureCentre(Vec2 pointer) {
    ForgetStaleTouch();
    if (!IsUnset(joystickPosition_)) return;
    joystickPosition_ = pointer;
    centreFrame_ = Time::frameCount();
    // A touch at the exact pixel (0, 0) stores nothing; the next query tries again.
    if (!IsUnset(pointer)) world().TraceEvent("joystick_centre", {{"x", pointer.x}, {"y", pointer.y}});
}

Vec2 InputManager::GetJoyStickDirection() {
    if (!Input::GetMouseButton(0)) return {};
    Vec2 pointer = Input::state().pointer();
    EnsureCentre(pointer);
    // The query that sets the centre returns (0, 0), since pointer and centre are then equal.
    return pointer - joystickPosition_;
}

float InputManager::GetJoyStickAmplitude(const Curve& speedCurve) {
    if (!Input::GetMouseButton(0)) return 0;
    Vec2 pointer = Input::state().pointer();
    EnsureCentre(pointer);
    float offset = (pointer - joystickPosition_).Length();
    // Without a radius yet any offset counts as full deflection, rather than a division by 0.
    float deflection = maxMagnitude > 0 ? offset / maxMagnitude : (offset > 0 ? 1.0f : 0.0f);
    return speedCurve.Evaluate(Mathf::Clamp01(deflection));
}

Vec2 InputManager::GetLastPositionInput(float multiplier) {
    if (!Input::GetMouseButton(0)) return {};
    Vec2 pointer = Input::state().pointer();
    ForgetStaleTouch();
    if (IsUnset(previousInputPosition_)) {
        previousInputPosition_ = pointer;
        previousFrame_ = Time::frameCount();
    }
    Vec2 drag = pointer - previousInputPosition_;
    // Both axes by the height, so a drag of a given length counts the same either way.
    float h = static_cast<float>(Screen::height());
    // A 96-pixel drag on a screen 1920 pixels high is 0.05; with a 0.02 s step and a multiplier of
    // 10 the result is 0.01.
    Vec2 result = Vec2{drag.x / h, drag.y / h} * (Time::deltaTime() * multiplier);
    previousInputPosition_ = pointer;
    previousFrame_ = Time::frameCount();
    return result;
}

void InputManager::Describe(TypeBuilder<InputManager>& type) {
    type.Doc("The floating virtual joystick: where the finger comes down becomes its centre")
        .Field("maxMagnitude", &InputManager::maxMagnitude,
               "Finger offset from the centre at full deflection (set by the movement controller)", Unit::kPixels,
               Range{0, 100000});
}
