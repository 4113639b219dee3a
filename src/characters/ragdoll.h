#pragma once
// A character's ragdoll: the colliders of its bones with their rigid bodies and joints. Off,
// the bone bodies are kinematic and the animator or a pose routine places them; on, they are
// simulated and the character goes limp.

#include <vector>

#include "anim/base/vec.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

class CharacterJoint;
class Collider;
class Rigidbody;

class Ragdoll final : public Component {
public:
    /// The colliders of the character's bones (designer-set).
    std::vector<Ref<Collider>> ragdollColliders;
    /// Entry i is the rigid body of collider i; built on the first frame.
    std::vector<Ref<Rigidbody>> rigidbodies;
    /// Entry i is the joint on collider i's object, or empty; built on the first frame.
    std::vector<Ref<CharacterJoint>> characterJoints;

    void Start() override;

    /// Simulated bodies (true) or kinematic ones (false). Before the first frame nothing happens.
    void Toggle(bool ragdoll);
    /// Lets `root`, the body the bones hang from (its isKinematic already cleared), go with the
    /// limp bones as one figure: it starts with their mean velocity, and `impulse` (N·s) is
    /// shared by it and every bone in proportion to their masses. A throw's impulse given to the
    /// root alone set one light body off at tens of metres a second while the rest waited on
    /// their joints, and the limbs came apart from the hips for a few frames.
    void LetGo(Rigidbody& root, Vec3 impulse);
    /// Destroys every joint, then its body, in order. Final.
    void Deactivate();
    /// Whether the arrays have been built.
    bool initialized() const { return initialized_; }

    /// Every collider must have a rigid body, attached or on its own object.
    bool Validate(std::string& error) const override;

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<Ragdoll>& type);

private:
    void Initialize();
    bool initialized_ = false;
};
