#pragma once
// The trigger volume below and around a level's boards where whatever falls off ends up. It
// is the only way an enemy is defeated: an enemy that falls in is destroyed, pays its coins and
// is counted off its board. The player's character falling in collapses; unless the level is
// already won, the camera stops following it and the revive offer opens. Once the game is over
// nothing that falls in has any effect; props and coins are ignored.

#include "platform/core/component.h"

class DeathZone final : public Component {
public:
    void OnTriggerEnter(Collider& other) override;

    bool Validate(std::string& error) const override;

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<DeathZone>& type);

private:
    void PlayerFell(SceneObject& root);
};
