/*
 * Keeps the level index and turns it into a scene, a set of tints and a row of boards. LoadLevel
 * maps the index to a scene and loads it over several frames; the new scene's Level then calls
 * NewLevelLoaded, BuildClassicLevel and SetRandomColors, in that order. The chosen templates stay
 * in `lastLevelIndexes`, so a restart gets the same layout, while NextLevel clears them. Assembly
 * places each board from the corridor of the one before and exchanges corridors only once the
 * whole row has been spawned.
 */
#include "flow/level_manager.h"

#include <algorithm>

#include "control/custom_cam.h"
#include "flow/board.h"
#include "flow/game_manager.h"
#include "flow/level.h"
#include "flow/level_assembly.h"
#include "flow/store_keys.h"
#include "platform/assets/instantiate.h"
#include "platform/assets/resources.h"
#include "platform/assets/scene_manager.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/render_settings.h"
#include "platform/services/ad_service.h"
#include "platform/store/settings_store.h"
#include "ui/ui_manager.h"

namespace {
const char* FlowName(LevelManager::FlowType f) {
    for (auto& [value, name] : EnumNames<LevelManager::FlowType>::kValues)
        if (value == f) return name;
    // A value absent from the name table is traced as "?".
    return "?";
}

template <class T>
const T& Pick(const std::vector<T>& list, int index) {
    // Wraps the index in both directions, since % keeps the sign of its left operand: with 3
    // entries, index 7 gives 1 and index -1 gives 2. The list must not be empty, or the remainder
    // would divide by zero; SetRandomColors checks that before calling.
    const int n = static_cast<int>(list.size());
    return list[static_cast<size_t>(((index % n) + n) % n)];
}
}  // namespace

void LevelManager::Awake() {
    SceneManager* scenes = world().Get<SceneManager>();
    // LoadLevel uses this number as the last index with a numbered scene: 10 scenes in the build
    // give 9.
    numberOfLevels = scenes ? scenes->sceneCountInBuildSettings() - 1 : 0;
    // A second manager returns here, before it could replace the first one as
    // LevelProgress::Current.
    if (!ClaimSingleton(Instance, this)) return;
    LevelProgress::Current = this;
}

int LevelManager::CurrentNumberOfBoards() const {
    const Level* level = currentLevel.get();
    // -1 tells "no level registered" apart from a level that has not yet counted its boards, which
    // gives 0.
    return level ? level->numberOfBoards : -1;
}

// ---- progression -------------------------------------------------------------------------------

int LevelManager::SceneForIndex(FlowType flow, int index, int last, bool* wrapped) {
    // The flag is reset before any return, so the caller can read it on every path. With `last` =
    // 9, index 9 loads scene 9, while index 10 gives the first level and sets the flag under
    // StartOver, or gives the endless scene under RandomAtTheEnd.
    if (wrapped) *wrapped = false;
    if (flow == FlowType::AllRandom) return BuildIndex::kEndless;
    if (index <= last) return index;
    switch (flow) {
        case FlowType::StartOver:
            if (wrapped) *wrapped = true;
            return BuildIndex::kFirstLevel;
        case FlowType::RandomAtTheEnd:
            return BuildIndex::kEndless;
        default:
            return -1;
    }
}

void LevelManager::LoadLevel() {
    bool wrapped = false;
    const int scene = SceneForIndex(levelFlowType, indexCurrentLevel, numberOfLevels, &wrapped);
    // Only StartOver rewinds the index. In the random flows it keeps growing although the scene
    // stays the endless one, so tints and scheduled boards still move on from level to level.
    if (wrapped) indexCurrentLevel = BuildIndex::kFirstLevel;
    world().TraceEvent(
        "level_load",
        {{"index", indexCurrentLevel}, {"scene", scene}, {"flow", FlowName(levelFlowType)}, {"wrapped", wrapped}});
    if (scene < 0) return;  // an unknown flow keeps the current scene
    StartRoutine(LoadLevelAsync(scene));
}

Routine LevelManager::LoadLevelAsync(int index) {
    SceneManager* scenes = world().Get<SceneManager>();
    if (!scenes) {
        Log::Warningf("LevelManager: no scene manager to load scene {}", index);
        co_return;
    }
    // The flags are cleared and the HUD reset as soon as the scene is active, before its
    // objects' first frame: the new level registers then, and its subscribers see a fresh game.
    Ref<LevelManager> self = this;
    // The routine's own shared pointer keeps the operation alive while the loop below polls it
    // once a frame.
    std::shared_ptr<const SceneLoadOperation> op = scenes->LoadSceneAsync(index, [self, index](const auto& done) {
        if (!self || !self->object().activeInHierarchy()) return;  // the routine would have ended
        if (done.failed()) {
            // The previous scene stays; its flags are left as they were.
            Log::Warningf("LevelManager: scene {} did not load; the current scene stays", index);
            return;
        }
        if (GameManager* gm = GameManager::Instance.get()) gm->ReInitializeOnNewLevel();
    });
    while (!op->isDone()) co_await WaitForNextFrame();
}

void LevelManager::NewLevelLoaded(Level& level) {
    // Set before the event is raised, so subscribers can already reach the new level. They run
    // before ReturnToMainMenu changes the phase and zeroes the level's coins.
    currentLevel = &level;
    world().TraceEvent("level_registered", {{"index", indexCurrentLevel}, {"number", CurrentLevelNumber()}});
    NewLevelFinishedLoading.Raise(indexCurrentLevel);
    if (GameManager* gm = GameManager::Instance.get()) gm->ReturnToMainMenu();
    if (AdService* ads = world().Get<AdService>()) ads->GameStarted(indexCurrentLevel);
}

void LevelManager::Restart() {
    GameManager* gm = GameManager::Instance.get();
    // Once the change to the next level has begun, a restart would start a second load beside it,
    // so the request is only traced.
    if (gm && gm->toNextLevel) {
        world().TraceEvent("restart", {{"ignored", true}});
        return;
    }
    world().TraceEvent("restart", {{"ignored", false}, {"index", indexCurrentLevel}});
    Ref<LevelManager> self = this;
    // Runs when the advert service calls back, or at once when there is no such service. It leaves
    // `lastLevelIndexes` alone, which is what makes the reloaded scene rebuild the same boards.
    auto afterAdvert = [self] {
        if (!self) return;
        if (AdService* ads = self->world().Get<AdService>()) ads->GameFinished(false, 0);
        if (UIManager* ui = UIManager::Instance.get()) ui->FadeIn();
        self->LoadLevel();
    };
    if (AdService* ads = world().Get<AdService>()) ads->ShowInterstitial(afterAdvert, -1, false);
    else afterAdvert();
}

void LevelManager::NextLevel() {
    if (AdService* ads = world().Get<AdService>()) ads->GameFinished(true, 0);
    // Without this the next level would find a list of matching length and repeat the boards of
    // the one just finished.
    lastLevelIndexes.clear();
    ++indexCurrentLevel;
    // The new index is stored before the load starts, so saved progress does not depend on the
    // scene arriving.
    if (SettingsStore* store = world().Get<SettingsStore>()) store->SetInt(StoreKey::kCurrentLevel, indexCurrentLevel);
    world().TraceEvent("next_level", {{"index", indexCurrentLevel}});
    LoadLevel();
}

void LevelManager::SetRandomColors() {
    nlohmann::json traced = nlohmann::json::object();
    // Nothing is drawn at random: the level index alone picks the colours, so a restart shows the
    // same ones. An empty list leaves its tint unchanged and out of the trace.
    if (!wallsColors.empty()) {
        const Rgba wall = Pick(wallsColors, indexCurrentLevel);
        // The walls share this material, so one call recolours them together.
        if (wallsMaterial) wallsMaterial->SetColor(Material::kBaseColor, wall);
        traced["wall"] = {wall.r, wall.g, wall.b, wall.a};
    }
    if (!fogColors.empty()) {
        const Rgba fog = Pick(fogColors, indexCurrentLevel);
        // Fog and camera background take the same colour, so that distant geometry fades into the
        // background without a visible edge.
        if (RenderSettings* lighting = world().Get<RenderSettings>()) lighting->fogColor = fog;
        if (CustomCam* cam = CustomCam::Instance.get()) cam->SetBackgroundColor(fog);
        traced["fog"] = {fog.r, fog.g, fog.b, fog.a};
    }
    world().TraceEvent("level_colors", traced);
}

// ---- assembly ----------------------------------------------------------------------------------

void LevelManager::BuildClassicLevel(int numberOfBoards) {
    if (numberOfBoards < 1 || !currentLevel) {
        Log::Warning("LevelManager: BuildClassicLevel needs a registered level and at least one board");
        return;
    }
    // A restart rebuilds the stored choices; a stored list of another length cannot describe
    // this level, so it is assembled afresh.
    if (static_cast<int>(lastLevelIndexes.size()) == numberOfBoards) {
        RebuildLastLevel(numberOfBoards);
        return;
    }
    // Sized up front because `choose` writes by slot.
    lastLevelIndexes.assign(static_cast<size_t>(numberOfBoards), 0);
    // The offset is 0 on the first level, where both slots take template 0 if their lists hold at
    // least two entries; the next level has offset 1.
    const int k = indexCurrentLevel - BuildIndex::kFirstLevel;
    auto choose = [&](int slot, const std::vector<TemplateRef>& list) {
        const int size = static_cast<int>(list.size());
        int choice = LevelAssembly::ScheduledChoice(slot, numberOfBoards, k, size);
        // A list with a single template also lands here, because its only entry is its last one.
        if (choice < 0) choice = Random::Range(0, size);
        // Scheduled and random choices are both recorded, so a rebuild repeats a draw instead of
        // making a new one.
        lastLevelIndexes[static_cast<size_t>(slot)] = choice;
        return choice;
    };
    SpawnBoards(numberOfBoards, choose);
    world().TraceEvent("level_built",
                       {{"index", indexCurrentLevel}, {"choices", lastLevelIndexes}, {"rebuilt", false}});
}

void LevelManager::RebuildLastLevel(int numberOfBoards) {
    // The stored indexes are used without a range check, which relies on the template lists being
    // the ones they were chosen from.
    SpawnBoards(numberOfBoards, [this](int slot, const std::vector<TemplateRef>&) {
        return lastLevelIndexes[static_cast<size_t>(slot)];
    });
    world().TraceEvent("level_built", {{"index", indexCurrentLevel}, {"choices", lastLevelIndexes}, {"rebuilt", true}});
}

void LevelManager::SpawnBoards(int numberOfBoards, const Chooser& choose) {
    // The level is dereferenced unchecked; BuildClassicLevel has tested it before either path
    // leads here.
    Level& level = *currentLevel;
    if (static_cast<int>(level.boards.size()) < numberOfBoards)
        level.boards.resize(static_cast<size_t>(numberOfBoards));
    // Tested before any choice is made, since an empty list has no valid index. The list for later
    // boards may be empty when the level has only one board.
    if (startingBoards.empty() || (numberOfBoards > 1 && boards.empty())) {
        Log::Warning("LevelManager: no board templates to assemble the level from");
        return;
    }
    // Each board is spawned whole (and has counted its enemies) before the next one.
    const int first = choose(0, startingBoards);
    level.boards[0] = SpawnBoard(startingBoards[static_cast<size_t>(first)], nullptr);
    for (int i = 0; i + 1 < numberOfBoards; ++i) {
        // Read only after board i has been spawned, because the position comes from that board's
        // own corridor. With 2 boards the loop runs once and places board 1 from board 0.
        const Vec3 at{NextPieceX(static_cast<size_t>(i)), 0, 0};
        const int b = choose(i + 1, boards);
        level.boards[static_cast<size_t>(i + 1)] = SpawnBoard(boards[static_cast<size_t>(b)], &at);
    }
    // If the ending template cannot be loaded, the level is still assembled, just without its
    // ending piece.
    TemplateRef ending = Resources::LoadTemplate(kEndingTemplate);
    if (ending) Instantiate(ending, Vec3{NextPieceX(static_cast<size_t>(numberOfBoards - 1)), 0, 0}, Quat::Identity());
    // A separate pass, because a corridor depends on the left opening of the next board, which
    // must exist by then. Replacements take the old corridor's position, so the pieces already
    // placed still fit.
    for (int j = 0; j < numberOfBoards; ++j) {
        if (j == numberOfBoards - 1) SetLastCorridor(numberOfBoards);
        else SetRightCorridor(j);
    }
}

Board* LevelManager::SpawnBoard(const TemplateRef& t, const Vec3* position) {
    // A null position selects the spawn without a placement, used for the first board only.
    SceneObject* copy = position ? Instantiate(t, *position, Quat::Identity()) : Instantiate(t);
    if (!copy) return nullptr;  // the spawn logged why
    Board* board = copy->GetComponent<Board>();
    // The copy stays in the scene, but the null result leaves its slot empty, and later steps skip
    // that slot.
    if (!board) Log::Warningf("LevelManager: board template {} has no Board on its root", t.name);
    return board;
}

float LevelManager::NextPieceX(size_t boardIndex) const {
    Board* board =
        currentLevel && boardIndex < currentLevel->boards.size() ? currentLevel->boards[boardIndex].get() : nullptr;
    // With no board in the slot, the next piece goes to x = 2.5, as though the missing one ended
    // at the origin.
    if (!board) return LevelAssembly::kBoardSpacing;
    // Measured from the corridor when there is one, otherwise from the board itself: a corridor at
    // x = 12 puts the next piece at 14.5.
    const Transform& from = board->corridor ? board->corridor->transform : board->transform();
    return from.position().x + LevelAssembly::kBoardSpacing;
}

void LevelManager::SetRightCorridor(int currentBoardIndex) {
    Level& level = *currentLevel;
    Board* board = level.boards[static_cast<size_t>(currentBoardIndex)].get();
    Board* next = level.boards[static_cast<size_t>(currentBoardIndex + 1)].get();
    if (!board || !next) return;
    // A right code of 1 meeting a left code of 2 takes corridor template 2; any pair outside the
    // table gives -1 and the board keeps its corridor.
    const int t = LevelAssembly::CorridorFor(board->rightCorridor, next->leftCorridor);
    if (t >= 0) ReplaceCorridor(t, currentBoardIndex, *board);
}

void LevelManager::SetLastCorridor(int numberOfBoards) {
    Board* board = currentLevel->boards[static_cast<size_t>(numberOfBoards - 1)].get();
    if (!board) return;
    // The ending piece stands in for the next board here, so a right code of 2 takes template 3.
    const int t = LevelAssembly::LastCorridorFor(board->rightCorridor);
    if (t >= 0) ReplaceCorridor(t, numberOfBoards - 1, *board);
}

void LevelManager::ReplaceCorridor(int corridorIndex, int boardIndex, Board& board) {
    if (corridorIndex >= static_cast<int>(corridors.size()) || !board.corridor) return;
    // Copied by value before the old corridor is destroyed, as both the new piece and the trace
    // need it.
    const Vec3 at = board.corridor->transform.position();
    SceneObject* copy =
        Instantiate(corridors[static_cast<size_t>(corridorIndex)], at, Quat::Identity(), &board.object());
    // Leaving before the Destroy call means a failed spawn keeps the old corridor in place.
    if (!copy) return;
    world().Destroy(board.corridor.get());
    // The board must point at the new piece, or it would go on referring to the one just
    // destroyed.
    if (Board* slot = currentLevel->boards[static_cast<size_t>(boardIndex)].get()) slot->corridor = copy;
    world().TraceEvent("corridor_replaced",
                       {{"board", boardIndex}, {"template", corridorIndex}, {"x", at.x}, {"y", at.y}, {"z", at.z}});
}

void LevelManager::Describe(TypeBuilder<LevelManager>& type) {
    // The order of `corridors` is part of the rules: CorridorFor returns positions in that list,
    // so reordering the templates would join the wrong openings.
    type.Doc(
            "The level progression singleton (main scene): which level is played, loading levels, restarts, "
            "advancing, the level tints and the templates levels are assembled from")
        .Field("levelFlowType", &LevelManager::levelFlowType, "What follows the last numbered level")
        .Field("enemies", &LevelManager::enemies, "Enemy templates for a board's random enemies")
        .Field("wallsMaterial", &LevelManager::wallsMaterial,
               "Shared material of the level walls, recoloured per level")
        .Field("wallsColors", &LevelManager::wallsColors, "Wall colours, picked by level index", kRequired, Count{1})
        .Field("fogColors", &LevelManager::fogColors, "Fog and background colours, picked by level index", kRequired,
               Count{1})
        .Field("startingBoards", &LevelManager::startingBoards, "Candidates for a level's first board", kRequired,
               Count{1})
        .Field("boards", &LevelManager::boards, "Candidates for the boards after the first", kRequired, Count{1})
        .Field("corridors", &LevelManager::corridors,
               "The passages by opening codes, in this order: 1-1, 2-2, 1-2, 2-1", kRequired,
               Count{LevelAssembly::kCorridorCount, LevelAssembly::kCorridorCount})
        .Method("LoadLevel", &LevelManager::LoadLevel, "Loads the scene the flow gives for the current level")
        .Method("Restart", &LevelManager::Restart, "Replays the current level after an advert")
        .Method("NextLevel", &LevelManager::NextLevel, "Advances to the next level and loads it")
        .Method("SetRandomColors", &LevelManager::SetRandomColors, "Tints walls, fog and background by the level");
}

void LevelManager::AddBonus(LevelBonus bonus) {
    // Without a registered level the bonus is dropped, not kept for the next one.
    if (Level* level = currentLevel.get()) level->AddBonus(bonus);
}
