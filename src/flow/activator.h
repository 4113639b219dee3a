#pragma once
// A trigger volume inside a board that starts the board when the player's character walks in,
// once: the board's enemies walk, the board is watched, and the activator goes.

#include "platform/core/component.h"

class Activator final : public Component {
public:
    /// Puts its object on the physics layer named "Level".
    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
    /// What a collider's object entering the volume does: tagged "Player", it starts the
    /// board above and removes the activator.
    void Entered(const SceneObject& other);

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<Activator>& type);

private:
    bool fired_ = false;
};
