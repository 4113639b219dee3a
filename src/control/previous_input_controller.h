#pragma once
// A simpler way to steer a rigid body with the finger: the finger's drag itself pushes the
// body along the world axes (screen right is +x, screen up is +z), each axis separately and
// within limits, and the push decays by drag while the finger rests or lifts. It neither
// turns the body nor drives an animator, and it ignores the game state. Used only where a
// designer puts it instead of the joystick controller.

#include "anim/base/vec.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

class Rigidbody;

class PreviousInputController final : public Component {
public:
    /// Fraction of `moveAmount` lost per second of physics time, 1/s.
    float drag = 4.0f;
    /// Scale of the finger drag, passed to the joystick's drag query.
    float inputMultiplier = 400.0f;
    /// Largest change of either velocity component in one physics step, metres per second.
    float maxAcceleration = 1.5f;
    /// Largest value of either velocity component, metres per second.
    float maxMoveSpeed = 7.0f;

    void Start() override;
    void FixedUpdate() override;

    /// The horizontal velocity being built up, m/s: x along world x, y along world z.
    Vec2 moveAmount() const { return moveAmount_; }

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<PreviousInputController>& type);

private:
    Ref<Rigidbody> rb_;
    Vec2 moveAmount_{};
};
