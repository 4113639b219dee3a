#pragma once
// Marks the object the camera rig follows in a level. The rig lives in the main scene and the
// followed object in each level scene, so the level hands its object over on its first frame.

#include "platform/core/component.h"

class CameraTarget : public Component {
public:
    void Start() override;

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<CameraTarget>& type);
};
