/*
 * Answers each static query from one InputState that is looked up afresh through the current world
 * on every call, so a change of world takes effect at the next read.
 */
#include "platform/input/input.h"

#include "platform/core/world.h"
#include "platform/input/input_system.h"

namespace {
// One static object handed out by mutable reference: a change made through it stays visible to
// later callers that find no input system.
InputState& IdleState() {
    static InputState idle;
    return idle;
}
}  // namespace

InputState& Input::state() {
    World* w = World::CurrentOrNull();
    InputSystem* input = w ? w->Get<InputSystem>() : nullptr;
    return input ? input->state() : IdleState();
}

bool Input::GetMouseButton(int button) { return button == 0 && state().pointerHeld(); }
bool Input::GetMouseButtonDown(int button) { return button == 0 && state().pointerDown(); }
bool Input::GetMouseButtonUp(int button) { return button == 0 && state().pointerUp(); }
Vec3 Input::mousePosition() {
    Vec2 p = state().pointer();
    return {p.x, p.y, 0};
}
bool Input::GetKey(KeyCode key) { return state().KeyHeld(key); }
bool Input::GetKeyDown(KeyCode key) { return state().KeyDown(key); }
bool Input::GetKeyUp(KeyCode key) { return state().KeyUp(key); }

int Screen::width() { return Input::state().width(); }
int Screen::height() { return Input::state().height(); }
