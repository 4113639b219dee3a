#include "ui/game_start_button.h"

#include "platform/core/type_registry.h"
#include "ui/game_events.h"
#include "ui/level_progress.h"

void GameStartButton::Start() {
    // Never unsubscribed: the control lives as long as the main scene. The handlers hold a
    // checked reference, so a destroyed control is simply skipped.
    Ref<GameStartButton> self(this);
    if (GameEvents* game = GameEvents::Current.get())
        game->GameStartedEvent().Subscribe([self] {
            if (self) self->OnGameStarted();
        });
    if (LevelProgress* levels = LevelProgress::Current.get())
        levels->NewLevelFinishedLoadingEvent().Subscribe([self](int index) {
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
