#pragma once
// A character's ragdoll: the colliders of its bones with their rigid bodies and joints. Off,
// the bone bodies are kinematic and the animator or a pose routine places them; on, they are
// simulated and the character goes limp.

#include <vector>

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
