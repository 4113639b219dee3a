#pragma once
// The celebration at the finish line: a row of 3D letters (the direct children of this
// object, in child order) that pop up one after another, each tinted from a gradient chosen
// at random for the celebration and with a burst of particles, and then tumble down under
// physics. Each letter starts inactive, with a mesh renderer, a first child with a second mesh
// renderer, a particle effect, a kinematic rigid body and a disabled box collider.

#include <vector>

#include "anim/base/curve.h"
#include "anim/base/gradient.h"
#include "anim/base/routine.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

class Letters final : public Component {
public:
    /// Seconds between Appear and the first letter.
    static constexpr float kFirstDelay = 0.55f;
    /// Seconds between two letters.
    static constexpr float kLetterInterval = 0.13f;
    /// Local scale a letter grows to.
    static constexpr float kFullScale = 1.2f;

    /// One of them colours a celebration, chosen at random (designer-set).
    std::vector<Gradient> gradients;
    /// Progress (0..1) of each letter's growth over time (s) (designer-set).
    Curve curve;
    /// The letters, in order of appearance: the direct children, filled when created.
    std::vector<Ref<SceneObject>> letters;

    void Awake() override;
    /// Starts the celebration.
    void Appear();

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<Letters>& type);

private:
    Routine Animate();
    Routine AnimateLetter(int index, Gradient gradient);
};
