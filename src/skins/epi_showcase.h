#pragma once
// A developer's showcase of models (the skins, for their pictures): one object of a list shown
// at a time, stepped through with two keys, and a camera rig that can turn slowly around it.
// Stepping assumes that only the object at `index` is active.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/input/key_code.h"

class EpiShowcase final : public Component {
public:
    // ---- general setup ---------------------------------------------------------------------
    /// The objects shown one at a time.
    std::vector<Ref<SceneObject>> showcaseObjects;
    /// Shows the next object.
    KeyCode nextKey = KeyCode::D;
    /// Shows the previous object.
    KeyCode prevKey = KeyCode::A;

    // ---- optional rotation -----------------------------------------------------------------
    /// Turns `rotationObject` every frame.
    bool useObjectRotation = false;
    /// The camera rig turned around the shown object.
    Ref<SceneObject> rotationObject;
    /// Degrees turned per frame (not per second) about the rig's own up axis.
    float rotationSpeed = 0;

    // ---- state -------------------------------------------------------------------------------
    /// The shown object.
    int index = 0;

    void Update() override;
    /// Hides the shown object and shows the next, wrapping to the first past the last.
    void NextObject();
    /// Hides the shown object and shows the previous, wrapping to the last before the first.
    void PreviousObject();

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<EpiShowcase>& type);

private:
    void Step(int by);
};
