/*
 * Runs one level scene from its first frame to its last completed board. Start sizes the per-board
 * lists and registers with the LevelManager singleton, which spawns the boards into `boards`; a
 * routine then opens the first board a frame later. After that `indexCurrentBoard` moves on with
 * each BoardComplete, and UpdateCompletionMeters copies the ratios to the HUD. Effects on the
 * player go through operation names looked up at run time, so they depend on what those components
 * register.
 */
#include "flow/level.h"

#include <algorithm>

#include "flow/board.h"
#include "flow/level_manager.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "ui/ui_manager.h"

namespace {
// The player's components are reached through their registered operations until they can be
// called by type; a component without that operation is left alone.
void CallOperation(const Ref<Component>& target, const char* operation) {
    // An empty reference, a component without a registered type and an unknown name all end here
    // silently, so a misspelt operation shows only as a missing effect.
    Component* c = target.get();
    if (!c || !c->type()) return;
    if (const MethodInfo* m = c->type()->FindMethod(operation)) m->Call(*c);
}

}  // namespace

void Level::Start() {
    numberOfBoards = GetNumberOfBoards();
    // Both lists get one entry per board before the assembly, so a board and its ratio share an
    // index.
    boards.assign(static_cast<size_t>(numberOfBoards), Ref<Board>());
    completionRatios.assign(static_cast<size_t>(numberOfBoards), 0.0f);
    LevelManager* lm = LevelManager::Instance.get();
    if (!lm) {
        Log::Warning("Level: no LevelManager to register with (the main scene is not loaded)");
        return;
    }
    // Registration comes first because it sets the manager's `currentLevel`; BuildClassicLevel
    // refuses to build without it.
    lm->NewLevelLoaded(*this);
    lm->BuildClassicLevel(numberOfBoards);
    lm->SetRandomColors();
    StartRoutine(InitializeBoardWithDelay());
}

Routine Level::InitializeBoardWithDelay() {
    co_await WaitForNextFrame();
    // The slot can still be empty here, when the assembly had no templates or the spawned copy
    // carried no Board.
    if (!boards.empty() && boards[0]) {
        boards[0]->checkEnemies = true;
        world().TraceEvent("board_watched", {{"board", 0}});
    }
    // A frame after the level's first, the player's character has registered to take them.
    if (const StartingBonuses* granted = world().Get<StartingBonuses>())
        for (LevelBonus b : granted->bonuses) AddBonus(b);
}

void Level::BoardComplete() {
    // Counting before comparing makes the index equal the boards done. With 2 boards the first
    // call gives 1 and announces an area, the second gives 2 and announces the level.
    ++indexCurrentBoard;
    const Vec3 p{0.5f * static_cast<float>(Screen::width()), 0.7f * static_cast<float>(Screen::height()), 0};
    const bool last = indexCurrentBoard >= static_cast<int>(boards.size());
    world().TraceEvent("level_board_complete", {{"completed", indexCurrentBoard}, {"of", boards.size()}});
    UIManager* ui = UIManager::Instance.get();
    if (!last) {
        if (ui) ui->SpawnMagicText("AREA CLEAR", p);
    } else {
        if (ui) ui->SpawnMagicText("LEVEL CLEAR !", p);
        world().TraceEvent("all_boards_completed");
        if (LevelManager* lm = LevelManager::Instance.get()) lm->AllBoardsCompleted.Raise();
    }
    if (LevelManager* lm = LevelManager::Instance.get()) CallOperation(lm->currentPlayerEmojiSpawner, "Happy");
}

void Level::UpdateCompletionMeters() {
    // A slot without a board keeps its last ratio, so the HUD bars stay in board order.
    completionRatios.resize(boards.size(), 0.0f);
    for (size_t i = 0; i < boards.size(); ++i)
        if (boards[i]) completionRatios[i] = boards[i]->completionRatio;
    if (UIManager* ui = UIManager::Instance.get()) ui->ChangeCompletionBars(completionRatios);
}

void Level::LevelComplete() {
    for (auto& b : boards)
        if (b) b->DeactivateEnemies();
}

void Level::AddBonus(Bonus bonus) {
    // Without a LevelManager the reference stays empty: the player is not touched, yet the bonus
    // is still listed below.
    Ref<Component> player = LevelManager::Instance ? LevelManager::Instance->currentPlayerComponent : Ref<Component>();
    switch (bonus) {
        case Bonus::CoinMultiplier:
            CallOperation(player, "SetCoinsMultiplier");
            // The multiplier is set, not multiplied, so taking this bonus twice still gives 4.
            coinsMultiplier = 4;
            break;
        case Bonus::Giant:
            CallOperation(player, "SetGiant");
            break;
        case Bonus::Invincibility:
            CallOperation(player, "SetInvincibility");
            break;
        // This bonus has no immediate effect; it is only listed, where HasBonus finds it.
        case Bonus::Explosions:
            break;
        case Bonus::Psychic:
            CallOperation(player, "SetPsychic");
            break;
    }
    currentBonuses.push_back(bonus);
    world().TraceEvent("bonus", {{"bonus", BonusName(bonus)}, {"coinsMultiplier", coinsMultiplier}});
}

bool Level::HasBonus(Bonus bonus) const {
    return std::find(currentBonuses.begin(), currentBonuses.end(), bonus) != currentBonuses.end();
}

void Level::Describe(TypeBuilder<Level>& type) {
    type.Doc("Every level scene's component: registers the level, has its boards assembled, counts completed boards")
        .Field("player", &Level::player, "The player's character in this scene (enemies turn towards it)")
        .Method("BoardComplete", &Level::BoardComplete, "One more board completed")
        .Method("UpdateCompletionMeters", &Level::UpdateCompletionMeters, "Hands the boards' completion to the HUD")
        .Method("LevelComplete", &Level::LevelComplete, "Every board's enemies stop walking");
}
