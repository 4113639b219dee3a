#include "ui/game_ui_components.h"

#include "platform/core/type_registry.h"
#include "ui/game_start_button.h"
#include "ui/magic_text.h"
#include "ui/ui_manager.h"

void RegisterGameUiComponents() {
    TypeRegistry& r = TypeRegistry::Get();
    r.Register<GameStartButton>("GameStartButton");
    r.Register<UIManager>("UIManager");
    r.Register<MagicText>("MagicText");
}
