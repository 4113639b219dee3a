/*
 * Builds up a horizontal velocity from the finger's drag and imposes it on the rigid body in each
 * physics step. The running value lives in moveAmount_, not in the body, so a collision that slows
 * the body does not reduce it and the next step writes it again. A step adds the limited drag,
 * writes the body, then lets the value decay.
 */
#include "control/previous_input_controller.h"

#include <algorithm>

#include "anim/base/mathf.h"
#include "control/input_manager.h"
#include "platform/core/time.h"
#include "platform/physics/rigidbody.h"
#include "platform/core/type_registry.h"

void PreviousInputController::Start() { rb_ = GetComponent<Rigidbody>(); }

void PreviousInputController::FixedUpdate() {
    Vec2 d = InputManager::Instance ? InputManager::Instance->GetLastPositionInput(inputMultiplier) : Vec2{};
    // Each axis on its own, so a diagonal drag can reach the top speed on both at once.
    moveAmount_.x =
        Mathf::Clamp(moveAmount_.x + Mathf::Clamp(d.x, -maxAcceleration, maxAcceleration), -maxMoveSpeed, maxMoveSpeed);
    moveAmount_.y =
        Mathf::Clamp(moveAmount_.y + Mathf::Clamp(d.y, -maxAcceleration, maxAcceleration), -maxMoveSpeed, maxMoveSpeed);
    if (Rigidbody* body = rb_.get()) {
        Vec3 v = body->velocity();
        body->SetVelocity({moveAmount_.x, v.y, moveAmount_.y});
    }
    // Decay follows the write, so the body gets this step's undecayed value. With drag 4 and a
    // step of 0.02 s the factor is 0.92, and 7 becomes 6.44. The floor at 0 keeps a large drag
    // from reversing the motion.
    moveAmount_ *= std::max(0.0f, 1.0f - drag * Time::deltaTime());
}

void PreviousInputController::Describe(TypeBuilder<PreviousInputController>& type) {
    type.Doc("Steers a rigid body by the finger's drag along the world axes (an older way, instead of the joystick)")
        .Field("drag", &PreviousInputController::drag, "Fraction of the built-up velocity lost per second",
               Unit::kPerSecond, Range{0, 1000})
        .Field("inputMultiplier", &PreviousInputController::inputMultiplier, "Scale of the finger drag")
        .Field("maxAcceleration", &PreviousInputController::maxAcceleration,
               "Largest change of either velocity component in one physics step", Unit::kMetresPerSecond,
               Range{0, 1000})
        .Field("maxMoveSpeed", &PreviousInputController::maxMoveSpeed, "Largest value of either velocity component",
               Unit::kMetresPerSecond, Range{0, 1000});
}
