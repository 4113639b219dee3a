#include "platform/input/input.h"

namespace {
InputState& IdleState() {
    static InputState idle;
    return idle;
}
InputState* g_bound = nullptr;
}  // namespace

void Input::Bind(InputState* state) { g_bound = state; }
InputState& Input::state() { return g_bound ? *g_bound : IdleState(); }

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
