/*
 * Steers and steps an enemy's walking root, one step per Move call. Each step turns first and
 * walks second, because the step follows the facing just set. Chasing aims at the current level's
 * player, while roaming eases towards `currentRotation`, which the WalkAtRandom routine changes
 * from time to time. `attackPlayer` chooses between the two and also ends that routine.
 */
#include "characters/enemy_controller.h"

#include "anim/base/smooth_damp.h"
#include "flow/level.h"
#include "flow/level_manager.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"

namespace {
constexpr float kRoamSmoothing = 0.3f;  // s
constexpr float kRoamTick = 0.5f;       // s between two chances of a new heading
}  // namespace

void EnemyController::Awake() { rb_ = GetComponent<Rigidbody>(); }

void EnemyController::Move() {
    if (attackPlayer) TurnTowardPlayer();
    else RotateTowardsCurrent();
    GoForward();
}

void EnemyController::Turn(Vec3 euler) {
    const Quat q = Quat::Euler(euler);
    // On the object at once (the step below walks along the new facing), and for the physics.
    transform().SetRotation(q);
    if (Rigidbody* b = rb_.get()) b->MoveRotation(q);
}

void EnemyController::TurnTowardPlayer() {
    Level* level = LevelManager::Instance ? LevelManager::Instance->currentLevel.get() : nullptr;
    SceneObject* player = level ? level->player.get() : nullptr;
    if (!player) return;
    Vec3 to = player->transform.position() - transform().position();
    // A player closer than about 0.01 mm gives no usable direction, so the old facing stays for
    // this step.
    if (to.SqrLength() < 1e-10f) return;
    const float h = Quat::LookRotation(to).EulerAngles().y;
    const float x = transform().eulerAngles().x;
    // The roll takes the pitch's value, not the z angle.
    Turn({x, h, x});
}

void EnemyController::RotateTowardsCurrent() {
    // Smoothed as plain numbers: from 350 towards 10 the heading turns the long way.
    const Vec3 e = transform().eulerAngles();
    Turn(SmoothDamp(e, currentRotation, rotationVelocity_, kRoamSmoothing, Time::deltaTime()));
}

void EnemyController::GoForward() {
    // Scaled by the frame time, so the speed holds at any frame rate: 2 m/s over a 0.02 s frame is
    // a 0.04 m step.
    const Vec3 p = transform().position() + transform().forward() * (Time::deltaTime() * moveSpeed);
    transform().SetPosition(p);
    if (Rigidbody* b = rb_.get()) b->MovePosition(p);
}

void EnemyController::StartRandomWalk() {
    // Cleared before the routine starts, because WalkAtRandom loops only while it is false.
    attackPlayer = false;
    currentRotation = transform().eulerAngles();
    StartRoutine(WalkAtRandom());
}

Routine EnemyController::WalkAtRandom() {
    while (!attackPlayer) {
        co_await WaitForSeconds(kRoamTick);
        if (Random::Range(0, 2) == 1) SetRandomDirection(90);
    }
}

void EnemyController::SetRandomDirection(int range) {
    const Vec3 e = transform().eulerAngles();
    const int r = Random::Range(-range, range);
    // Without the range of 90 degrees being exceeded, headings add up from the present one: at a
    // yaw of 100 a draw of -30 makes the target 70.
    currentRotation = {e.x, e.y + static_cast<float>(r), e.x};
}

void EnemyController::ResetPosition() {
    if (transform().childCount() == 0) return;
    Transform& body = *transform().GetChild(0);
    // Detached first, or moving the root would drag the body along. With the body at (3, 0.2, 5)
    // and the root at height 1, the root goes to (3, 1, 5) and the body stays put.
    body.SetParent(nullptr, true);
    const Vec3 b = body.position();
    const Vec3 p{b.x, transform().position().y, b.z};
    transform().SetPosition(p);
    body.SetParent(&transform(), true);
    // The body must be the first child again, since GetChild(0) above is how the next call finds
    // it.
    body.SetAsFirstSibling();
}

void EnemyController::Describe(TypeBuilder<EnemyController>& type) {
    type.Doc("An enemy's walking root: chases the player or roams, stepping forward every frame")
        .Field("moveSpeed", &EnemyController::moveSpeed, "Walking speed (taken by the enemy, 0 until it is woken)",
               Unit::kMetresPerSecond, Range{0, 100})
        .Field("attackPlayer", &EnemyController::attackPlayer, "Chase the player (true) or roam (false)")
        .Field("currentRotation", &EnemyController::currentRotation, "The roaming heading, Euler angles",
               Unit::kDegrees)
        .Method("StartRandomWalk", &EnemyController::StartRandomWalk, "Roams from here on")
        .Method("SetRandomDirection", &EnemyController::SetRandomDirection,
                "A new roaming heading within this many degrees of the current one")
        .Method("ResetPosition", &EnemyController::ResetPosition, "Brings the root back under its body");
}
