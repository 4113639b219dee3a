#pragma once
// A trigger volume that deletes every object of chosen physics layers entering it: the object
// that carries the entering collider, not its root. Sits on the object with the trigger.

#include "platform/core/component.h"
#include "platform/physics/layer_mask.h"

class ObjectCollector final : public Component {
public:
    /// Layers whose objects are deleted on entry (none by default).
    LayerSet objectsToDestroyMask;

    void OnTriggerEnter(Collider& other) override;

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<ObjectCollector>& type);
};
