#pragma once
// The level progression as the HUD and the menu widgets see it: the level being played, its
// boards, the events of a level registering and of its boards all being clear, and the one
// step the HUD takes back up — going on
// to the next level once its fade has darkened the screen. The level manager (in flow/, above
// this folder) provides it when it claims its singleton.

#include "platform/core/delegate.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "ui/level_bonus.h"

class LevelProgress {
public:
    /// The current world's level progression; none while no level manager is loaded.
    static inline Singleton<LevelProgress> Current;

    virtual ~LevelProgress() = default;
    /// The number a player sees for the level being played (1 for the first level).
    virtual int CurrentLevelNumber() const = 0;
    /// Boards of the registered level; -1 while no level has registered.
    virtual int CurrentNumberOfBoards() const = 0;
    /// Goes on to the next level: stores it and loads it.
    virtual void NextLevel() = 0;
    /// Build index of the level being played (its number is the index - 2).
    virtual int CurrentBuildIndex() const = 0;
    /// Raised when a level has registered, with its build index.
    virtual Delegate<int>& NewLevelFinishedLoadingEvent() = 0;
    /// Raised when the current level's last board is complete.
    virtual Delegate<>& AllBoardsCompletedEvent() = 0;
    /// Grants `bonus` to the level being played (the bonus offer, after a rewarded advert).
    virtual void AddBonus(LevelBonus bonus) = 0;
};
