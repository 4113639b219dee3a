#pragma once
// Moves the player's character under the floating joystick. It sits on the player's movement
// root, which carries a rigid body on the layer "Controller"; the character's own object is
// the root's first child. Each physics step it reads the joystick, turns the root smoothly
// towards the joystick direction, sets the body's horizontal velocity directly and lets the
// speed decay by drag, and drives the character animator's "speed" parameter. Gravity and
// collisions stay with the physics: the vertical velocity is never touched.
//
// Screen x maps to world x and screen y to world z: pushing up walks along +z. Nothing is
// read or written while the game is in its main menu (PlayState).

#include "anim/base/curve.h"
#include "anim/base/routine.h"
#include "anim/base/vec.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

class Animator;
class ControlledCharacter;
class Rigidbody;

class NewJoystickController final : public Component {
public:
    /// The character's animator; receives "speed", 0 at rest to 2 at top speed (designer-set).
    Ref<Animator> animator;
    /// The character, read for its state: while it reaches for or carries something the top
    /// speed is `moveSpeedWhileGrabbing`. Unset: always `moveSpeed` (designer-set).
    Ref<ControlledCharacter> player;
    /// Joystick radius as a fraction of half the screen width.
    float zoneSize = 0.5f;
    /// Joystick deflection 0..1 to speed factor: rises quickly, so a short push already walks.
    Curve joystickSpeedCurve = DefaultSpeedCurve();
    /// Fraction of the speed lost per second of physics time once the finger lifts, 1/s.
    float drag = 5.0f;
    /// Top speed in metres per second; also the reference of the animator value.
    float moveSpeed = 7.0f;
    /// Top speed while the character grabs or carries, metres per second.
    float moveSpeedWhileGrabbing = 5.5f;
    /// Smoothing time of the turn towards the joystick direction, seconds.
    float turningTime = 0.08f;
    /// When false the controller neither reads input, turns, moves nor slows down.
    bool canMove = true;

    void Start() override;
    void FixedUpdate() override;

    /// Repeats the first-frame set-up: finds the rigid body and sets the joystick's radius.
    void Initialize();
    /// Pushes the root away from an explosion (an impulse of `explosionForce` × 20 at
    /// `explostionPosition`, metres, within `explosionRadius` metres) and suspends steering for
    /// 0.3 s of game time.
    void ApplyExplosion(Vec3 explostionPosition, float explosionForce, float explosionRadius);

    /// Current speed in metres per second.
    float speed() const { return speed_; }
    /// The last joystick direction (finger offset from the centre), pixels.
    Vec2 moveAmount() const { return moveAmount_; }
    /// State of the turn smoothing; y is the yaw rate in degrees per second.
    Vec3 rotationVelocity() const { return rotationVelocity_; }
    /// The root's rigid body (found on the first frame).
    Rigidbody* rb() const;

    /// The designers' default speed curve.
    static Curve DefaultSpeedCurve();

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<NewJoystickController>& type);

private:
    void CalculateMoveAmount();
    void Rotate(float dt);
    void Move();
    void AdjustAnimation();
    float TopSpeed() const;
    Routine AnimateExplosion();
    void SetCanMove(bool value);

    Ref<Rigidbody> rb_;
    Vec2 moveAmount_{};
    Vec3 rotationVelocity_{};
    float speed_ = 0;
};
