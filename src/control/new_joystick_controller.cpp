#include "control/new_joystick_controller.h"

#include <cmath>

#include "anim/base/mathf.h"
#include "anim/base/smooth_damp.h"
#include "control/controlled_character.h"
#include "control/input_manager.h"
#include "control/play_state.h"
#include "platform/core/time.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/animator.h"

Curve NewJoystickController::DefaultSpeedCurve() {
    // Steep from the centre: a third of the radius gives 85 % of the top speed, two thirds all
    // of it. The value at 0 is 0, so the touch that only sets the centre does not lurch.
    return Curve{
        {0.0f, 0.0f, 0.0f, 4.0f}, {0.35f, 0.85f, 1.2f, 1.2f}, {0.7f, 1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
}

Rigidbody* NewJoystickController::rb() const { return rb_.get(); }

void NewJoystickController::Start() { Initialize(); }

void NewJoystickController::Initialize() {
    rb_ = GetComponent<Rigidbody>();
    if (InputManager* input = InputManager::Instance.get())
        input->maxMagnitude = zoneSize * (static_cast<float>(Screen::width()) * 0.5f);
}

void NewJoystickController::FixedUpdate() {
    // Without a play state (tools, benchmarks) the game counts as being played.
    if (PlayState* play = PlayState::Current.get(); play && play->InMainMenu()) return;
    if (canMove) {
        CalculateMoveAmount();
        Rotate(Time::deltaTime());
        Move();
        // The velocity just set used the speed from before this decay.
        speed_ *= std::max(0.0f, 1.0f - drag * Time::deltaTime());
    }
    AdjustAnimation();
}

float NewJoystickController::TopSpeed() const {
    const ControlledCharacter* p = player.get();
    return p && p->IsGrabbing() ? moveSpeedWhileGrabbing : moveSpeed;
}

void NewJoystickController::CalculateMoveAmount() {
    InputManager* input = InputManager::Instance.get();
    if (!input) {
        moveAmount_ = {};
        return;
    }
    moveAmount_ = input->GetJoyStickDirection();
    float a = input->GetJoyStickAmplitude(joystickSpeedCurve);
    float target = a * TopSpeed();
    // With no finger down the amplitude is 0: the speed only decays.
    if (target > 0) speed_ = target;
}

void NewJoystickController::Rotate(float dt) {
    Vec3 d{moveAmount_.x, 0, moveAmount_.y};
    if (d.SqrLength() < 1e-10f) return;
    float targetYaw = Mathf::Repeat(std::atan2(d.x, d.z) * Mathf::Rad2Deg, 360.0f);
    Vec3 e = transform().eulerAngles();
    // The shortest way round: from 350 towards 10 is +20, not -340.
    float delta = Mathf::DeltaAngle(e.y, targetYaw);
    float yaw = SmoothDamp(e.y, e.y + delta, rotationVelocity_.y, turningTime, dt);
    // The physics picks the new facing up at the next step (a moved transform teleports its body).
    transform().SetEulerAngles({e.x, yaw, e.z});
}

void NewJoystickController::Move() {
    Rigidbody* body = rb_.get();
    if (!body) return;
    Vec3 v = body->velocity();
    // Steered: along the joystick. Gliding: along the body's own velocity, its vertical part
    // included, so a falling body keeps a smaller horizontal share.
    Vec3 dir = moveAmount_.SqrLength() >= 1e-10f ? Vec3{moveAmount_.x, 0, moveAmount_.y}.Normalized() : v.Normalized();
    body->SetVelocity({dir.x * speed_, v.y, dir.z * speed_});
}

void NewJoystickController::AdjustAnimation() {
    Animator* anim = animator.get();
    if (!anim) return;
    float ratio = moveSpeed > 0 ? Mathf::Clamp01(speed_ / moveSpeed) : 0.0f;
    anim->SetFloat("speed", 2.0f * ratio);
}

void NewJoystickController::ApplyExplosion(Vec3 explostionPosition, float explosionForce, float explosionRadius) {
    if (Rigidbody* body = rb_.get())
        body->AddExplosionForce(explosionForce * 20.0f, explostionPosition, explosionRadius, 0.0f, ForceMode::Impulse);
    world().TraceEvent("controller_explosion",
                       {{"object", name()},
                        {"position", {explostionPosition.x, explostionPosition.y, explostionPosition.z}},
                        {"force", explosionForce},
                        {"radius", explosionRadius}});
    StartRoutine(AnimateExplosion());
}

Routine NewJoystickController::AnimateExplosion() {
    SetCanMove(false);
    co_await WaitForSeconds(0.3f);
    // Gives control back whatever else changed the flag meanwhile.
    SetCanMove(true);
}

void NewJoystickController::SetCanMove(bool value) {
    if (canMove != value) world().TraceEvent("controller_can_move", {{"object", name()}, {"canMove", value}});
    canMove = value;
}

void NewJoystickController::Describe(TypeBuilder<NewJoystickController>& type) {
    type.Doc(
            "Moves the player's character under the floating joystick: turns its movement root, sets the body's "
            "horizontal velocity and drives the animator's speed")
        .Field("animator", &NewJoystickController::animator, "The character's animator; receives \"speed\" 0..2")
        .Field("zoneSize", &NewJoystickController::zoneSize, "Joystick radius as a fraction of half the screen width",
               Range{0.01, 10})
        .Field("joystickSpeedCurve", &NewJoystickController::joystickSpeedCurve,
               "Joystick deflection 0..1 to speed factor")
        .Field("drag", &NewJoystickController::drag, "Fraction of the speed lost per second once the finger lifts",
               Unit::kPerSecond, Range{0, 1000})
        .Field("moveSpeed", &NewJoystickController::moveSpeed, "Top speed", Unit::kMetresPerSecond, Range{0, 1000})
        .Field("moveSpeedWhileGrabbing", &NewJoystickController::moveSpeedWhileGrabbing,
               "Top speed while the character grabs or carries", Unit::kMetresPerSecond, Range{0, 1000})
        .Field("turningTime", &NewJoystickController::turningTime,
               "Smoothing time of the turn towards the joystick direction; 0 turns at once", Unit::kSeconds,
               Range{0, 100})
        .Field("canMove", &NewJoystickController::canMove, "When false the controller neither reads input nor moves")
        .Field("player", &NewJoystickController::player,
               "The character, read for its state (slower while grabbing); null: always moveSpeed")
        .Method("Initialize", &NewJoystickController::Initialize,
                "Repeats the first-frame set-up: finds the rigid body and sets the joystick's radius");
}
