#pragma once
// An animated piston. The pumping is the template's own animation (an Animator on the piston
// or below it); this component only holds it still for `delay` seconds from the first frame and
// then lets it pump at `speed`, so that the pistons of a board can be set out of step. With a
// delay of 0 or less the animator keeps its own "speed" and `speed` is never applied. Data
// without an animator is refused at load.

#include "anim/base/routine.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

class Animator;

class Piston final : public Component {
public:
    // ---- designer data ---------------------------------------------------------------------
    /// Time the piston stands still after its first frame, seconds.
    float delay = 0;
    /// The animator's "speed" once the delay is over (1: the animation's own rate).
    float speed = 1;

    // ---- state -------------------------------------------------------------------------------
    /// The pumping animation, found on the first frame (on the piston or below it).
    Ref<Animator> animator;

    void Start() override;
    bool Validate(std::string& error) const override;

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<Piston>& type);

private:
    Routine StartWithDelay();
};
