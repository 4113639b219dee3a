#include "bot/play_tally.h"

#include <algorithm>

#include <fmt/format.h>

#include "characters/player.h"
#include "flow/board.h"
#include "flow/build_indices.h"
#include "flow/game_manager.h"
#include "flow/level.h"
#include "flow/level_manager.h"
#include "platform/core/world.h"

std::string LevelRecord::Line() const {
    return fmt::format("level {} {} restarts {} revives {} time {:.2f} enemies {} coins {}", number,
                       won ? "won" : "lost", restarts, revives, time, enemiesDefeated, coinsPaid);
}

void PlayTally::CloseAttempt() {
    if (!following_ || levels_.empty()) return;
    levels_.back().enemiesDefeated += defeated_;
    levels_.back().coinsPaid += coins_;
    following_ = false;
}

void PlayTally::Observe(World& world) {
    LevelManager* levels = LevelManager::Instance.get();
    GameManager* game = GameManager::Instance.get();
    if (!levels || !game) return;
    const double now = world.time().time;
    Level* level = levels->currentLevel.get();
    if (level && (!following_ || level != level_.get())) {
        // A level registered: a restart of the one being played, or the next one.
        CloseAttempt();
        const int index = levels->indexCurrentLevel;
        if (!levels_.empty() && levels_.back().buildIndex == index && !levels_.back().won) {
            ++levels_.back().restarts;
        } else {
            if (!levels_.empty() && levels_.back().won) {
                ++completed_;
                if (onCompleted) onCompleted(levels_.back());
            }
            LevelRecord record;
            record.buildIndex = index;
            record.number = BuildIndex::LevelNumber(index);
            levels_.push_back(record);
            start_ = now;
        }
        level_ = level;
        player_ = world.FindFirst<Player>();
        following_ = true;
        defeated_ = coins_ = 0;
        playerState_ = -1;
    }
    if (!following_ || levels_.empty()) return;
    LevelRecord& record = levels_.back();
    // Counts only grow during an attempt; the scene's end and the next load reset them.
    if (level && level == level_.get()) {
        int defeated = 0;
        for (const Ref<Board>& b : level->boards)
            if (b) defeated += b->startingNumberOfEnemies - b->numberOfEnemies;
        defeated_ = std::max(defeated_, defeated);
    }
    coins_ = std::max(coins_, game->levelCoins);
    if (Player* p = player_.get()) {
        const int state = static_cast<int>(p->state.get());
        // Put back on its board at once: only the revive takes a fallen character straight to walking.
        if (playerState_ == static_cast<int>(Character::State::Fallen) &&
            state == static_cast<int>(Character::State::Walking))
            ++record.revives;
        playerState_ = state;
    }
    if (!record.won) {
        record.time = now - start_;
        if (game->state == GameManager::State::LevelComplete && level && level == level_.get()) {
            record.won = true;
        }
    }
}
