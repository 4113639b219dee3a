#pragma once
// What happened to each level of a run, followed frame by frame from the game's own state: the
// level number, whether it was won, how often it was restarted after a game over, how often the
// player's character was revived, the game time from its first load to its win, the enemies
// defeated and the coins paid into the purse (over all of its attempts).
//
//   level 1 won restarts 0 revives 1 time 74.35 enemies 5 coins 50

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/object.h"

class Level;
class World;

struct LevelRecord {
    /// The level's number (build index − 2).
    int number = 0;
    int buildIndex = 0;
    bool won = false;
    int restarts = 0;
    int revives = 0;
    /// Game time from the level's first load to its win (or to now), seconds.
    double time = 0;
    int enemiesDefeated = 0;
    int coinsPaid = 0;

    /// The summary line, without a line break.
    std::string Line() const;
};

class PlayTally {
public:
    /// Follows one frame of the world (the world's scope must be current).
    void Observe(World& world);

    const std::vector<LevelRecord>& levels() const { return levels_; }
    /// Levels won and left for the next one: the next level's scene has registered.
    int completed() const { return completed_; }
    /// Ends the attempt being followed (the run ends): its counts go into its record.
    void Close() { CloseAttempt(); }

    /// Called with each won level's record once the game has left it for the next level.
    std::function<void(const LevelRecord&)> onCompleted;

private:
    void CloseAttempt();

    std::vector<LevelRecord> levels_;
    Ref<Level> level_;  // the attempt being followed
    bool following_ = false;
    double start_ = 0;        // game time of the current level's first load
    int defeated_ = 0;        // in the current attempt
    int coins_ = 0;           // in the current attempt
    bool offerOpen_ = false;  // the revive offer was seen open in this attempt
    bool wonAttempt_ = false;
    int completed_ = 0;
};
