/*
 * Ties each interface type to the string by which data names it, in the shared type registry. One
 * function makes all the registrations in a single pass and keeps no state of its own.
 */
#include "ui/game_ui_components.h"

#include "platform/core/type_registry.h"
#include "ui/coins_ui.h"
#include "ui/fps_counter.h"
#include "ui/game_start_button.h"
#include "ui/get_saved_ui.h"
#include "ui/level_bonus_ui.h"
#include "ui/level_complete_ui.h"
#include "ui/magic_text.h"
#include "ui/progress_meter.h"
#include "ui/pulse.h"
#include "ui/settings_button.h"
#include "ui/show_on_open.h"
#include "ui/ui_manager.h"
#include "ui/vibrations_ui.h"

void RegisterGameUiComponents() {
    TypeRegistry& r = TypeRegistry::Get();
    r.Register<GameStartButton>("GameStartButton");
    r.Register<UIManager>("UIManager");
    r.Register<MagicText>("MagicText");
    r.Register<CoinsUI>("CoinsUI");
    r.Register<SettingsButton>("SettingsButton");
    r.Register<VibrationsUI>("VibrationsUI");
    r.Register<GetSavedUI>("GetSavedUI");
    r.Register<LevelCompleteUI>("LevelCompleteUI");
    // A plain record rather than a component; LevelBonusUI loads these from its folder.
    r.Register<BonusData>("BonusData");
    r.Register<LevelBonusUI>("LevelBonusUI");
    r.Register<BonusButtonUI>("BonusButtonUI");
    // The registered name leaves out the namespace.
    r.Register<Tamber::ProgressMeter>("ProgressMeter");
    r.Register<FPSCounter>("FPSCounter");
    r.Register<Pulse>("Pulse");
    r.Register<ShowOnOpen>("ShowOnOpen");
}
