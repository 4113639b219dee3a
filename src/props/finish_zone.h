#pragma once
// The finish line: a trigger volume the player's character runs into at the end of a level.
// The first entry wins the level (GameManager.GameEnded), shows a random phrase of
// encouragement on the HUD and starts the letter celebration; later entries and other
// colliders are ignored. It never resets: a level is won once per scene load.

#include "platform/core/component.h"
#include "platform/core/object.h"

class FinishZone final : public Component {
public:
    /// The object that holds the Letters of the celebration (designer-set).
    Ref<SceneObject> letters;
    /// Set on the player's first entry; later entries are ignored.
    bool hasBeenActivated = false;

    void OnTriggerEnter(Collider& other) override;
    /// What a collider's object entering the volume does: tagged "Player", the first time, it
    /// wins the level.
    void Entered(const SceneObject& other);

    bool Validate(std::string& error) const override;

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<FinishZone>& type);
};
