#pragma once
// The level progression singleton (main scene, kept for the whole run): which level is played
// (a build index, persisted under "CurrentLevel"), loading level scenes by the flow type,
// registering the level a scene brings, restarts after a defeat, advancing after a win, the
// advertising reports, the level tints, and the template lists levels are assembled from.
//
// Build indices: flow/build_indices.h (0 loading, 1 main, 2 the endless level, 3.. the
// numbered levels). `numberOfLevels` is the highest build index.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "anim/base/rgba.h"
#include "anim/base/vec.h"
#include "anim/base/routine.h"
#include "flow/build_indices.h"
#include "platform/assets/template.h"
#include "platform/core/component.h"
#include "platform/core/delegate.h"
#include "platform/core/world.h"
#include "platform/core/object.h"
#include "platform/core/type_registry.h"
#include "ui/level_progress.h"

class Board;
class Level;
class Material;

// The HUD and the menu widgets, below the flow, see the level manager through the seam it fills
// when it claims its singleton (LevelProgress).
class LevelManager final : public Component, public LevelProgress {
public:
    /// What happens to a level index beyond the last numbered level.
    enum class FlowType { StartOver = 0, RandomAtTheEnd = 1, AllRandom = 2 };
    /// Event with no argument.
    using SimpleDelegate = Delegate<>;
    /// Event with one int.
    using IntDelegate = Delegate<int>;

    /// The registered level manager; a second one destroys its own object.
    static inline Singleton<LevelManager> Instance;
    /// The template every assembled level ends with (its finish line), by resource name.
    static constexpr const char* kEndingTemplate = "Ending";

    // ---- designer data ---------------------------------------------------------------------
    /// Flow past the last numbered level.
    FlowType levelFlowType = FlowType::RandomAtTheEnd;
    /// Enemy templates for a board's random enemies.
    std::vector<TemplateRef> enemies;
    /// Shared material of the level walls (recoloured by SetRandomColors).
    std::shared_ptr<Material> wallsMaterial;
    /// Wall colours, picked by level index; at least one.
    std::vector<Rgba> wallsColors;
    /// Fog and background colours, picked by level index; at least one.
    std::vector<Rgba> fogColors;
    /// Candidates for board 0; at least one.
    std::vector<TemplateRef> startingBoards;
    /// Candidates for boards 1 and later; at least one.
    std::vector<TemplateRef> boards;
    /// Passages by opening codes: 1-1, 2-2, 1-2, 2-1; four of them.
    std::vector<TemplateRef> corridors;

    // ---- state -------------------------------------------------------------------------------
    /// The level of the loaded scene.
    Ref<Level> currentLevel;
    /// The player's character component (set by the player when it initialises).
    Ref<Component> currentPlayerComponent;
    /// The player's skin setter (set on its first frame).
    Ref<Component> currentPlayerSkinSetter;
    /// The player's emoji spawner (set on its first frame).
    Ref<Component> currentPlayerEmojiSpawner;
    /// Build index of the current level, counting up without limit.
    int indexCurrentLevel = BuildIndex::kFirstLevel;

    // ---- events ------------------------------------------------------------------------------
    /// A level registered; carries `indexCurrentLevel`.
    IntDelegate NewLevelFinishedLoading;
    /// The current level's last board is complete.
    SimpleDelegate AllBoardsCompleted;

    void Awake() override;

    // ---- progression -------------------------------------------------------------------------
    /// Loads the scene that the flow gives for `indexCurrentLevel`.
    void LoadLevel();
    /// Loads scene `index`; once it is active, before its objects' first frame (so before the
    /// level registers), GameManager.ReInitializeOnNewLevel.
    Routine LoadLevelAsync(int index);
    /// Registers the level of a freshly loaded scene.
    void NewLevelLoaded(Level& level);
    /// Replays the current level after an advert, unless the change to the next level has begun.
    void Restart();
    /// Advances to the next level: report, fresh assembly, index +1 stored, load.
    void NextLevel() override;
    /// Tints walls, fog and background by the level index.
    void SetRandomColors();

    // ---- assembly ----------------------------------------------------------------------------
    /// Assembles the current level's `numberOfBoards` boards, the ending and the corridors.
    void BuildClassicLevel(int numberOfBoards);
    /// Choices of the last assembled level: [0] into startingBoards, [i >= 1] into boards.
    const std::vector<int>& LastLevelIndexes() const { return lastLevelIndexes; }
    /// Highest build index.
    int NumberOfLevels() const { return numberOfLevels; }
    /// Scene that the flow gives for level index `index` with highest build index `last`:
    /// -1 when nothing loads; `wrapped` is set when StartOver sends the index back to 3.
    static int SceneForIndex(FlowType flow, int index, int last, bool* wrapped = nullptr);

    // ---- the seam of the folders below -----------------------------------------------------
    int CurrentLevelNumber() const override { return BuildIndex::LevelNumber(indexCurrentLevel); }
    int CurrentNumberOfBoards() const override;
    int CurrentBuildIndex() const override { return indexCurrentLevel; }
    Delegate<int>& NewLevelFinishedLoadingEvent() override { return NewLevelFinishedLoading; }
    Delegate<>& AllBoardsCompletedEvent() override { return AllBoardsCompleted; }
    /// Grants `bonus` to the current level (none: nothing happens).
    void AddBonus(LevelBonus bonus) override;

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<LevelManager>& type);

private:
    /// Picks the template of a board slot from its list.
    using Chooser = std::function<int(int slot, const std::vector<TemplateRef>& list)>;

    void RebuildLastLevel(int numberOfBoards);
    void SpawnBoards(int numberOfBoards, const Chooser& choose);
    Board* SpawnBoard(const TemplateRef& t, const Vec3* position);
    /// World x of the piece after board `boardIndex`: its corridor's x + 2.5 m.
    float NextPieceX(size_t boardIndex) const;
    void SetRightCorridor(int currentBoardIndex);
    void SetLastCorridor(int numberOfBoards);
    void ReplaceCorridor(int corridorIndex, int boardIndex, Board& board);

    int numberOfLevels = 0;
    std::vector<int> lastLevelIndexes;
};

template <>
struct EnumNames<LevelManager::FlowType> {
    static constexpr std::pair<LevelManager::FlowType, const char*> kValues[] = {
        {LevelManager::FlowType::StartOver, "StartOver"},
        {LevelManager::FlowType::RandomAtTheEnd, "RandomAtTheEnd"},
        {LevelManager::FlowType::AllRandom, "AllRandom"}};
};
