#pragma once
// An enemy's walking root: the object above the enemy's body that carries a rigid body and
// walks. It chases the player, facing it every frame, or roams, easing towards a heading that
// changes at random. The enemy decides whether it walks at all, switches between chasing and
// roaming, sets the speed and brings the root back under the body after a fall.

#include "anim/base/routine.h"
#include "anim/base/vec.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

class Rigidbody;

class EnemyController final : public Component {
public:
    /// Walking speed, m/s; the enemy takes it when created and holds it at 0 until woken.
    float moveSpeed = 2;
    /// Chase the player (true) or roam (false).
    bool attackPlayer = true;
    /// The roaming heading to ease towards, Euler angles in degrees.
    Vec3 currentRotation{};

    void Awake() override;

    /// One steering and walking step (frame time).
    void Move();
    /// Roams from here on, keeping the current heading for now.
    void StartRandomWalk();
    /// A new roaming heading within `range` degrees of the current one.
    void SetRandomDirection(int range);
    /// Brings the root back under its body (the first child), keeping the root's height.
    void ResetPosition();
    /// Every 0.5 s, one time in two, a new heading within 90 degrees; ends once chasing.
    Routine WalkAtRandom();

    /// The smoothing velocity of the roaming turn.
    Vec3 rotationVelocity() const { return rotationVelocity_; }

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<EnemyController>& type);

private:
    void TurnTowardPlayer();
    void RotateTowardsCurrent();
    void GoForward();
    void Turn(Vec3 euler);

    Ref<Rigidbody> rb_;
    Vec3 rotationVelocity_{};
};
