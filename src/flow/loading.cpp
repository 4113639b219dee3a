/*
 * Carries the game from its first scene into play. Start settles which level index to begin with,
 * and the routine it starts loads the main scene, asks the level manager which scene that index
 * maps to, and loads that scene too. The routine waits a frame at a time and feeds each load's
 * progress to the bar. The main scene has to come first, because the level manager that chooses
 * the second scene is looked up only after that load.
 */
#include "flow/loading.h"

#include <algorithm>

#include "flow/level_manager.h"
#include "flow/store_keys.h"
#include "platform/assets/scene_manager.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/store/settings_store.h"
#include "platform/ui/ui_image.h"
#include "ui/ui_manager.h"

void Loading::Start() {
    // The object has to outlive the scene changes it causes, as the routine runs on it; the last
    // step of LoadMainScene destroys it.
    world().DontDestroyOnLoad(&object());
    SceneManager* scenes = world().Get<SceneManager>();
    // Build indices count from 0, so 12 scenes give a highest index of 11.
    numberOfLevels = scenes ? scenes->sceneCountInBuildSettings() - 1 : 0;
    SettingsStore* store = world().Get<SettingsStore>();
    indexCurrentLevel = store ? store->GetInt(StoreKey::kCurrentLevel, BuildIndex::kFirstLevel) : BuildIndex::kFirstLevel;
    // Later sources win: the stored index, then this override, then the hook, which is given the
    // result of the first two.
    if (shouldStartOnSpecificLevel) indexCurrentLevel = startOnSpecificLevel;
    if (LoadingHook* hook = world().Get<LoadingHook>(); hook && hook->startingLevel)
        indexCurrentLevel = hook->startingLevel(indexCurrentLevel);
    StartRoutine(LoadMainScene());
}

void Loading::SetFill(float fill) {
    // lastFill_ starts at -1, below any real fill, so the first call gets through; after that,
    // frames without progress add no trace event.
    if (fill == lastFill_) return;
    lastFill_ = fill;
    world().TraceEvent("loading_bar", {{"fill", fill}});
    if (loadingBar) loadingBar->fillAmount = fill;
}

Routine Loading::LoadMainScene() {
    SceneManager* scenes = world().Get<SceneManager>();
    if (!scenes) {
        Log::Warning("Loading: no scene manager; nothing to load");
        co_return;
    }
    world().TraceEvent("loading", {{"stage", "main"}, {"index", indexCurrentLevel}});
    auto main = scenes->LoadSceneAsync(BuildIndex::kMain);
    while (!main->isDone()) {
        SetFill(0.5f * main->progress());
        co_await WaitForNextFrame();
    }
    SetFill(0.5f);
    LevelManager* lm = LevelManager::Instance.get();
    if (main->failed() || !lm) {
        Log::Warning("Loading: the main scene did not load; the game cannot start");
        co_return;
    }
    bool wrapped = false;
    const int level = LevelManager::SceneForIndex(lm->levelFlowType, indexCurrentLevel, numberOfLevels, &wrapped);
    // StartOver changed the level, so the index handed to the level manager below has to follow,
    // or it would not match the loaded scene.
    if (wrapped) indexCurrentLevel = BuildIndex::kFirstLevel;
    if (level < 0) {
        Log::Warning("Loading: the level flow gives no scene to start with");
        co_return;
    }
    world().TraceEvent("loading", {{"stage", "level"}, {"index", indexCurrentLevel}, {"scene", level}});
    auto op = scenes->LoadSceneAsync(level);
    // Handed over before the first wait, so the index is in place when the new scene's level
    // registers and is announced with it.
    lm->indexCurrentLevel = indexCurrentLevel;
    while (!op->isDone()) {
        // The second load fills the upper half: a progress of 0.4 gives 0.5 + 0.5 * 0.4 = 0.7.
        SetFill(0.5f + 0.5f * op->progress());
        co_await WaitForNextFrame();
    }
    SetFill(1);
    if (op->failed()) Log::Warningf("Loading: level scene {} did not load", level);
    if (UIManager* ui = UIManager::Instance.get()) ui->SetNewLevelUI();
    world().TraceEvent("loading", {{"stage", "done"}, {"scene", level}});
    world().Destroy(&object());
}

void Loading::Describe(TypeBuilder<Loading>& type) {
    type.Doc("The loading scene's component: loads the main scene, then the stored level, filling a bar")
        .Field("loadingBar", &Loading::loadingBar, "Filled from 0 to 1 while loading")
        .Field("startOnSpecificLevel", &Loading::startOnSpecificLevel,
               "A developer override: the build index to start on", AtLeast(0))
        .Field("shouldStartOnSpecificLevel", &Loading::shouldStartOnSpecificLevel, "Whether the override applies");
}
