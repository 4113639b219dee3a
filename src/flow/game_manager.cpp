/*
 * Holds the phase of the game, the game-over and next-level flags and the coin purse, and
 * announces changes through events. A level ends in two stages: GameEnded raises its event and
 * changes the state, while LevelComplete shows an advert and then runs a routine that stops the
 * level, raises ToNextLevel and hands over to the fade. The purse lives in the settings store and
 * is read afresh for each change; the level's coins are only a counter in memory. HUD, store,
 * adverts and haptics may each be absent, and the calls then do without them.
 */
#include "flow/game_manager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "flow/level.h"
#include "flow/level_manager.h"
#include "flow/store_keys.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/services/ad_service.h"
#include "platform/services/haptics.h"
#include "platform/store/settings_store.h"
#include "ui/ui_manager.h"

namespace {
constexpr int kMinimumFrameRate = 60;
constexpr float kFadeDelay = 0.1f;         // seconds between the level end and the fade out
constexpr float kVibrateCooldown = 0.05f;  // seconds between two haptic pulses
}  // namespace

// Looks the name up in the enum's name table; a value that is not listed gives "?".
const char* StateName(GameManager::State s) {
    for (auto& [value, name] : EnumNames<GameManager::State>::kValues)
        if (value == s) return name;
    return "?";
}

void GameManager::Awake() {
    // A manager that fails to claim the singleton stops here, so it does not replace the first one
    // as play state or event source either.
    if (!ClaimSingleton(Instance, this)) return;
    PlayState::Current = this;
    GameEvents::Current = this;
}

void GameManager::Start() {
    // An unset target (-1) counts as below.
    if (Time::targetFrameRate() < kMinimumFrameRate) Time::SetTargetFrameRate(kMinimumFrameRate);
}

void GameManager::SetState(State s) {
    // Setting the current state again is silent, so the trace records real changes only.
    // LevelCompleteWithDelay relies on this when GameEnded has already set the same state.
    if (state == s) return;
    state = s;
    world().TraceEvent("game_state", {{"state", StateName(s)}});
}

void GameManager::GameStarted() {
    // The state changes before the event, so handlers of OnGameStarted already see InGame.
    // GameEnded does it the other way round: its handlers still see the state from before the end.
    SetState(State::InGame);
    world().TraceEvent("game_started");
    OnGameStarted.Raise();
}

void GameManager::GameEnded() {
    world().TraceEvent("game_ended");
    OnGameEnded.Raise();
    SetState(State::LevelComplete);
}

void GameManager::LevelComplete() {
    world().TraceEvent("level_complete", {{"phase", "advert"}});
    // The callback holds a Ref instead of a bare `this`, so it can tell whether the manager still
    // exists when the advert closes.
    Ref<GameManager> self = this;
    auto afterAdvert = [self] {
        // The advert may close after this manager is gone (the run ends).
        if (self) self->StartRoutine(self->LevelCompleteWithDelay());
    };
    if (AdService* ads = world().Get<AdService>()) ads->ShowInterstitial(afterAdvert, -1, false);
    else afterAdvert();
}

Routine GameManager::LevelCompleteWithDelay() {
    SetState(State::LevelComplete);
    // Set before ToNextLevel is raised, so its handlers find the flag already true. It stays set
    // until ReInitializeOnNewLevel clears it.
    toNextLevel = true;
    world().TraceEvent("level_complete", {{"phase", "delayed"}, {"toNextLevel", true}});
    if (LevelManager* lm = LevelManager::Instance.get())
        if (Level* level = lm->currentLevel.get()) level->LevelComplete();
    world().TraceEvent("to_next_level");
    ToNextLevel.Raise();
    co_await WaitForSeconds(kFadeDelay);
    if (UIManager* ui = UIManager::Instance.get()) ui->FadeOut(true);
    else if (LevelManager* lm = LevelManager::Instance.get()) lm->NextLevel();  // no HUD (tools, bots)
}

void GameManager::GameOver() {
    // From here on Board::DecrementEnemies still counts but no longer completes a board. The state
    // itself is left as it is.
    gameIsOver = true;
    world().TraceEvent("game_over");
    if (UIManager* ui = UIManager::Instance.get()) ui->SetGameOverUI();
}

void GameManager::ClearGameOver() {
    gameIsOver = false;
    world().TraceEvent("game_over_cleared");
}

void GameManager::ReInitializeOnNewLevel() {
    gameIsOver = false;
    toNextLevel = false;
    world().TraceEvent("level_reinitialized");
    if (UIManager* ui = UIManager::Instance.get()) ui->SetNewLevelUI();
}

int GameManager::GetCoins() const {
    SettingsStore* store = world().Get<SettingsStore>();
    return store ? store->GetInt(StoreKey::kCoins, 0) : 0;
}

int GameManager::PurseAfter(int purse, int change) {
    // Adding in 64 bits avoids int overflow, and the clamp then fits the sum back: a purse of
    // 2147483647 plus 1 stays at 2147483647. There is no floor at zero, so 5 with a change of -8
    // gives -3.
    const std::int64_t sum = std::int64_t{purse} + change;
    return static_cast<int>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

GameManager::PurseChange GameManager::ChangePurse(int change) {
    const int before = GetCoins();
    const int coins = PurseAfter(before, change);
    if (SettingsStore* store = world().Get<SettingsStore>()) store->SetInt(StoreKey::kCoins, coins);
    // Returns the change that really took place, which is smaller than the one asked for when the
    // purse hits a limit. Without a store the purse reads as 0 and nothing is kept.
    return {coins, coins - before};
}

void GameManager::IncrementCoins() {
    const PurseChange paid = ChangePurse(1);
    world().TraceEvent("coins", {{"coins", paid.coins}, {"change", paid.change}, {"levelCoins", levelCoins + 1}});
    OnCoinsChanged.Raise();
    // Counted after the event, so a handler of OnCoinsChanged still reads the old levelCoins; the
    // trace above adds the 1 itself.
    ++levelCoins;
}

// Changes the purse only; levelCoins stays as it is, unlike in IncrementCoins.
void GameManager::AddCoins(int valueToAdd) {
    const PurseChange added = ChangePurse(valueToAdd);
    world().TraceEvent("coins", {{"coins", added.coins}, {"change", added.change}, {"levelCoins", levelCoins}});
    OnCoinsChanged.Raise();
}

void GameManager::ResetLevelCoins() { levelCoins = 0; }

void GameManager::ReturnToMainMenu() {
    SetState(State::MainMenu);
    ResetLevelCoins();
}

std::string GameManager::GetSupportPhrase() {
    if (supportPhrases.empty()) return {};  // data is validated; a manager made in code may have none
    const int i = Random::Range(0, static_cast<int>(supportPhrases.size()));
    return supportPhrases[static_cast<size_t>(i)];
}

bool GameManager::VibrationsOn() const {
    // "vibrations": 0 (or absent) means on.
    SettingsStore* store = world().Get<SettingsStore>();
    return !store || store->GetInt(StoreKey::kVibrations, 0) == 0;
}

void GameManager::SetVibrationsOn(bool on) {
    // The stored value is inverted, so that a store without the key reads as on.
    if (SettingsStore* store = world().Get<SettingsStore>()) store->SetInt(StoreKey::kVibrations, on ? 0 : 1);
    world().TraceEvent("vibrations", {{"on", on}});
}

void GameManager::Vibrate(float intensity, float sharpness) {
    // Traced before the checks, so the trace also shows requests that give no pulse.
    world().TraceEvent("vibrate", {{"intensity", intensity}, {"sharpness", sharpness}});
    Haptics* haptics = world().Get<Haptics>();
    if (!haptics || !canVibrate || !VibrationsOn()) return;
    haptics->Vibrate(intensity, sharpness);
    // Until the cooldown ends, further requests are dropped, not queued.
    StartRoutine(VibrateCooldown());
}

Routine GameManager::VibrateCooldown() {
    canVibrate = false;
    co_await WaitForSeconds(kVibrateCooldown);
    canVibrate = true;
}

void GameManager::VibratePattern(int number, float delay) { StartRoutine(VibratePatternRoutine(number, delay)); }

Routine GameManager::VibratePatternRoutine(int number, float delay) {
    for (int i = 0; i < number; ++i) co_await WaitForSeconds(delay);
}

void GameManager::TogglePause() {
    // Any scale other than 0 counts as running, and resuming goes to 1: a scale of 0.5 becomes 0,
    // then 1, and is not restored.
    Time::SetTimeScale(Time::timeScale() == 0 ? 1.0f : 0.0f);
    world().TraceEvent("pause", {{"timeScale", Time::timeScale()}});
}

void GameManager::Describe(TypeBuilder<GameManager>& type) {
    type.Doc(
            "The game's central singleton (main scene): the phase of the level, the coin purse, the game events, "
            "the end of a completed level")
        .Field("goldBoxToSpawn", &GameManager::goldBoxToSpawn, "Reward box a complete board drops over its corridor")
        .Field("supportPhrases", &GameManager::supportPhrases, "Phrases of the finish line, one picked at random",
               kRequired, Count{1})
        .Method("GameStarted", &GameManager::GameStarted, "Play begins: state InGame, then OnGameStarted")
        .Method("GameEnded", &GameManager::GameEnded, "The finish line is reached: OnGameEnded, then LevelComplete")
        .Method("LevelComplete", &GameManager::LevelComplete,
                "Ends a completed level: an advert, the enemies stop, the fade, the next level")
        .Method("GameOver", &GameManager::GameOver, "The player is defeated: the game-over panel")
        .Method("ReInitializeOnNewLevel", &GameManager::ReInitializeOnNewLevel,
                "Clears the flags and resets the HUD for a freshly loaded level")
        .Method("IncrementCoins", &GameManager::IncrementCoins, "Pays one coin into the purse and the level's coins")
        .Method("AddCoins", &GameManager::AddCoins, "Adds this many coins (may be negative) to the purse")
        .Method("ResetLevelCoins", &GameManager::ResetLevelCoins, "The level's coins back to 0")
        .Method("TogglePause", &GameManager::TogglePause, "Toggles the time scale between 0 and 1 (a developer aid)");
}
