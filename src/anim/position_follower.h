#pragma once
// Keeps its object at a fixed world offset from another object, taken when created.
// Rotation and scale are left alone, and the offset does not turn with the followed object.

#include "anim/base/vec.h"
#include "platform/core/component.h"

class PositionFollower : public Component {
public:
    /// The object to follow (designer-set; read as soon as the follower is created).
    Ref<SceneObject> objectToFollow;
    /// Own world position minus the followed object's, in metres.
    Vec3 offset{};

    void Awake() override;
    void Update() override;

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<PositionFollower>& type);
};
