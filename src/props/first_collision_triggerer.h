#pragma once
// Raises onFirstCollision once, on the first impact faster than minimumTriggerVelocity from an
// object on one of layersThatCanTriggerThis. A softer touch does not use it up. Level data
// binds the list to other objects' operations (arming a barrel, opening a spawner).

#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/physics/layer_mask.h"

class FirstCollisionTriggerer final : public Component {
public:
    /// Relative speed (m/s) at or below which an impact does not trigger.
    float minimumTriggerVelocity = 1;
    /// Only objects on these layers trigger it.
    LayerSet layersThatCanTriggerThis{LayerMask::kAll};
    /// Raised once.
    EventList onFirstCollision;
    /// Set when triggered.
    bool hasCollided = false;

    void Awake() override;
    void OnCollisionEnter(const Collision& collision) override;

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<FirstCollisionTriggerer>& type);

private:
    float sqrMinimumTriggerVelocity_ = 1;
};
