#pragma once
// The component every level scene carries. On its first frame it registers with the level
// progression, has its boards assembled, tints the scene and, one frame later, opens its first
// board. During play it keeps the boards in walking order, counts completed boards, hands the
// boards' completion ratios to the HUD, announces a cleared area and the cleared level, and
// holds the bonuses taken for this level with the coin multiplier.

#include <string>
#include <utility>
#include <vector>

#include "anim/base/routine.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "ui/level_bonus.h"

class Board;

/// Bonuses granted at the start of every level, without an offer: the program's --bonus, for
/// tests, bots and players who want to try one. A world system, found by the level through its
/// world; it takes no part in the frame.
class StartingBonuses final : public FindableSystem<StartingBonuses> {
public:
    std::vector<LevelBonus> bonuses;
};

class Level final : public Component {
public:
    /// Bonuses a player can take before a level.
    using Bonus = LevelBonus;

    // ---- designer data ---------------------------------------------------------------------
    /// The player's character in this scene (enemies turn towards it).
    Ref<SceneObject> player;

    // ---- state -------------------------------------------------------------------------------
    /// Number of boards; set to 2 on the first frame.
    int numberOfBoards = 0;
    /// The boards in walking order, filled by the assembly.
    std::vector<Ref<Board>> boards;
    /// Boards completed so far, which is also the index of the board being played.
    int indexCurrentBoard = 0;
    /// Multiplier of every coin spill of the level (4 under the coin bonus).
    int coinsMultiplier = 1;
    /// Last known completion ratio (0..1) of each board.
    std::vector<float> completionRatios;
    /// Bonuses granted for this level, in the order granted.
    std::vector<Bonus> currentBonuses;

    void Start() override;

    // ---- operations ------------------------------------------------------------------------
    /// One more board completed: "AREA CLEAR", or "LEVEL CLEAR !" and AllBoardsCompleted.
    void BoardComplete();
    /// Copies every board's completion ratio and hands the list to the HUD bars.
    void UpdateCompletionMeters();
    /// Every board's enemies stop walking.
    void LevelComplete();
    /// Applies a bonus's immediate effect, then lists it.
    void AddBonus(Bonus bonus);
    /// Whether `bonus` was granted for this level.
    bool HasBonus(Bonus bonus) const;
    /// Boards per level: 2.
    int GetNumberOfBoards() const { return 2; }

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<Level>& type);

private:
    Routine InitializeBoardWithDelay();
};
