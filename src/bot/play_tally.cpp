#include "bot/play_tally.h"

#include <algorithm>

#include <fmt/format.h>

#include "flow/board.h"
#include "flow/build_indices.h"
#include "flow/game_manager.h"
#include "flow/level.h"
#include "flow/level_manager.h"
#include "platform/core/world.h"
#include "ui/get_saved_ui.h"
#include "ui/ui_manager.h"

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
        following_ = true;
        defeated_ = coins_ = 0;
        offerOpen_ = false;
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
    // A revive: the offer was open and has closed with the game going on. The character may
    // have been in any state when it fell (throwing, carried), so the offer is what counts.
    if (UIManager* hud = UIManager::Instance.get(); hud && hud->getSavedUI) {
        const GetSavedUI& offer = *hud->getSavedUI;
        if (offer.isOn) {
            offerOpen_ = true;
        } else if (offerOpen_ && !(offer.panel && offer.panel->activeSelf())) {
            // Still shown while its advert plays; closed with the game over when declined.
            offerOpen_ = false;
            if (!game->gameIsOver) ++record.revives;
        }
    }
    if (!record.won) {
        record.time = now - start_;
        if (game->state == GameManager::State::LevelComplete && level && level == level_.get()) {
            record.won = true;
        }
    }
}
