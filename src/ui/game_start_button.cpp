#include "ui/game_start_button.h"

#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "platform/core/type_registry.h"

void GameStartButton::Start() {
    // Never unsubscribed: the control lives as long as the main scene. The handlers hold a
    // checked reference, so a destroyed control is simply skipped.
    Ref<GameStartButton> self(this);
    if (GameManager::Instance)
        GameManager::Instance->OnGameStarted.Subscribe([self] {
            if (self) self->OnGameStarted();
        });
    if (LevelManager::Instance)
        LevelManager::Instance->NewLevelFinishedLoading.Subscribe([self](int index) {
            if (self) self->OnNewLevelFinishedLoading(index);
        });
}

void GameStartButton::OnGameStarted() {
    if (button) button->SetActive(false);
}

void GameStartButton::OnNewLevelFinishedLoading(int /*index*/) {
    if (button) button->SetActive(true);
}

void GameStartButton::Describe(TypeBuilder<GameStartButton>& type) {
    type.Doc("Shows the menu's start control while a level waits for the start and hides it in play")
        .Field("button", &GameStartButton::button, "The start control");
}
