#include "flow/flow_components.h"

#include "characters/enemy.h"
#include "flow/activator.h"
#include "flow/board.h"
#include "flow/game_manager.h"
#include "flow/level.h"
#include "flow/level_manager.h"
#include "flow/loading.h"
#include "platform/assets/template.h"
#include "platform/core/type_registry.h"
#include "platform/render/material.h"
#include "platform/ui/ui_image.h"

void RegisterFlowComponents() {
    ComponentRegistry& r = ComponentRegistry::Get();
    if (r.Find("GameManager")) return;

    r.Register<GameManager>("GameManager")
        .Field("goldBoxToSpawn", &GameManager::goldBoxToSpawn)
        .Field("supportPhrases", &GameManager::supportPhrases)
        .Method("GameStarted", &GameManager::GameStarted)
        .Method("GameEnded", &GameManager::GameEnded)
        .Method("LevelComplete", &GameManager::LevelComplete)
        .Method("GameOver", &GameManager::GameOver)
        .Method("ReInitializeOnNewLevel", &GameManager::ReInitializeOnNewLevel)
        .Method("IncrementCoins", &GameManager::IncrementCoins)
        .Method("ResetLevelCoins", &GameManager::ResetLevelCoins)
        .Method("TogglePause", &GameManager::TogglePause);

    r.Register<LevelManager>("LevelManager")
        .Field("levelFlowType", &LevelManager::levelFlowType)
        .Field("enemies", &LevelManager::enemies)
        .Field("wallsMaterial", &LevelManager::wallsMaterial)
        .Field("wallsColors", &LevelManager::wallsColors)
        .Field("fogColors", &LevelManager::fogColors)
        .Field("startingBoards", &LevelManager::startingBoards)
        .Field("boards", &LevelManager::boards)
        .Field("corridors", &LevelManager::corridors)
        .Method("LoadLevel", &LevelManager::LoadLevel)
        .Method("Restart", &LevelManager::Restart)
        .Method("NextLevel", &LevelManager::NextLevel)
        .Method("SetRandomColors", &LevelManager::SetRandomColors);

    r.Register<Loading>("Loading")
        .Field("loadingBar", &Loading::loadingBar)
        .Field("startOnSpecificLevel", &Loading::startOnSpecificLevel)
        .Field("shouldStartOnSpecificLevel", &Loading::shouldStartOnSpecificLevel);

    r.Register<Level>("Level")
        .Field("player", &Level::player)
        .Method("BoardComplete", &Level::BoardComplete)
        .Method("UpdateCompletionMeters", &Level::UpdateCompletionMeters)
        .Method("LevelComplete", &Level::LevelComplete);

    r.Register<Board>("Board")
        .Field("leftCorridor", &Board::leftCorridor)
        .Field("rightCorridor", &Board::rightCorridor)
        .Field("corridor", &Board::corridor)
        .Method("Activate", &Board::Activate)
        .Method("DeactivateEnemies", &Board::DeactivateEnemies)
        .Method("CheckEnemies", &Board::CheckEnemies);

    r.Register<Activator>("Activator");

    RegisterEnemyComponent();
}
