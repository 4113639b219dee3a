#pragma once
// The start control of the menu: shown while a level waits for the start, hidden during play.
// Its tap is bound in scene data to GameManager.GameStarted; this component only shows and
// hides it.

#include "platform/core/component.h"

class GameStartButton : public Component {
public:
    /// The start control (designer-set).
    Ref<SceneObject> button;

    void Start() override;
    void OnGameStarted();
    void OnNewLevelFinishedLoading(int index);

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<GameStartButton>& type);
};
