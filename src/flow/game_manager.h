#pragma once
// The game's central singleton, on a persistent object of the main scene: the phase of the
// current level, the defeat and level-change flags, the coin purse (kept in the settings
// store, never copied in memory), the coins of the current level, the four game events, the
// end of a completed level (advert, enemies stopped, fade, next level), the support phrases of
// the finish line, and the single entry point for haptic requests.

#include <string>
#include <utility>
#include <vector>

#include "anim/base/routine.h"
#include "control/play_state.h"
#include "platform/assets/template.h"
#include "platform/core/component.h"
#include "platform/core/delegate.h"
#include "platform/core/world.h"
#include "platform/core/object.h"
#include "platform/core/type_registry.h"
#include "ui/game_events.h"

// The folders below the flow see the game manager through two seams it fills when it claims its
// singleton: the movement controllers ask whether play is under way (PlayState), the menu
// widgets follow its events (GameEvents).
class GameManager final : public Component, public PlayState, public GameEvents {
public:
    /// Phase of the current level.
    enum class State { MainMenu = 0, InGame = 1, LevelComplete = 2, ToNextLevel = 3 };
    /// Event with no argument.
    using SimpleDelegate = Delegate<>;

    /// The registered game manager; a second one destroys its own object.
    static inline Singleton<GameManager> Instance;

    // ---- designer data ---------------------------------------------------------------------
    /// Reward box a complete board drops over its corridor.
    TemplateRef goldBoxToSpawn;
    /// Phrases of the finish line; at least one.
    std::vector<std::string> supportPhrases;

    // ---- state: written only by the operations below, each of which is traced -------------
    /// The player's character has been defeated and not revived.
    bool gameIsOver = false;
    /// The level is complete and the change to the next level has begun.
    bool toNextLevel = false;
    /// Haptic cooldown: false for 0.05 s after a vibration.
    bool canVibrate = true;
    /// Coins cashed in since the current level was loaded.
    int levelCoins = 0;
    /// Phase of the current level.
    State state = State::MainMenu;

    // ---- events ------------------------------------------------------------------------------
    /// Play begins (raised twice per level: the tap, then the end of the start advert).
    SimpleDelegate OnGameStarted;
    /// The player's character reached the finish line.
    SimpleDelegate OnGameEnded;
    /// The persisted purse changed.
    SimpleDelegate OnCoinsChanged;
    /// The change to the next level begins.
    SimpleDelegate ToNextLevel;

    void Awake() override;
    void Start() override;

    // ---- operations ------------------------------------------------------------------------
    /// `state` = InGame, then raises OnGameStarted.
    void GameStarted();
    /// Raises OnGameEnded, then `state` = LevelComplete.
    void GameEnded();
    /// Ends a completed level: an interstitial advert, then LevelCompleteWithDelay.
    void LevelComplete() override;
    /// `gameIsOver` = true and the HUD's game-over panel.
    void GameOver() override;
    /// Clears the flags and resets the HUD for a freshly loaded level.
    void ReInitializeOnNewLevel();
    /// `gameIsOver` = false: the defeated player's character was revived.
    void ClearGameOver() override;
    /// Pays one coin: the purse +1, OnCoinsChanged, then `levelCoins` +1.
    void IncrementCoins();
    /// Adds `valueToAdd` (may be negative) to the purse, then raises OnCoinsChanged.
    void AddCoins(int valueToAdd) override;
    /// The purse after `change`: it saturates at the ends of int instead of wrapping. It has no
    /// lower bound of its own: the shop only offers what the purse covers.
    static int PurseAfter(int purse, int change);
    /// The purse ("Coins", 0 when absent).
    int GetCoins() const;
    /// `levelCoins` = 0.
    void ResetLevelCoins();
    /// A level registered: `state` = MainMenu and `levelCoins` = 0.
    void ReturnToMainMenu();
    /// Coins cashed in this level.
    int GetLevelCoins() const { return levelCoins; }
    /// One of `supportPhrases`, uniformly at random ("" when there is none).
    std::string GetSupportPhrase();
    /// A haptic request: intensity and sharpness 0..1. Plays when a haptic device is bound,
    /// vibrations are on ("vibrations" = 0) and the 0.05 s cooldown has passed.
    void Vibrate(float intensity, float sharpness) override;
    /// Starts the vibration pattern: `number` waits of `delay` seconds.
    void VibratePattern(int number, float delay);
    /// The vibration pattern routine (enemies start it directly).
    Routine VibratePatternRoutine(int number, float delay);
    /// Toggles the time scale between 0 and 1 (a developer aid).
    void TogglePause();

    // ---- the seams of the folders below ---------------------------------------------------
    bool InMainMenu() const override { return state == State::MainMenu; }
    Delegate<>& GameStartedEvent() override { return OnGameStarted; }
    Delegate<>& GameEndedEvent() override { return OnGameEnded; }
    Delegate<>& CoinsChangedEvent() override { return OnCoinsChanged; }
    int Coins() const override { return GetCoins(); }
    int LevelCoins() const override { return levelCoins; }
    bool VibrationsOn() const override;
    void SetVibrationsOn(bool on) override;

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<GameManager>& type);

private:
    /// The purse written and the change it took, which differs from the one asked for where
    /// the purse saturated.
    struct PurseChange {
        int coins, change;
    };
    /// Writes the purse after `change` (PurseAfter).
    PurseChange ChangePurse(int change);
    Routine LevelCompleteWithDelay();
    Routine VibrateCooldown();
    void SetState(State s);
};

template <>
struct EnumNames<GameManager::State> {
    static constexpr std::pair<GameManager::State, const char*> kValues[] = {
        {GameManager::State::MainMenu, "MainMenu"},
        {GameManager::State::InGame, "InGame"},
        {GameManager::State::LevelComplete, "LevelComplete"},
        {GameManager::State::ToNextLevel, "ToNextLevel"}};
};

/// The name of a state, for traces.
const char* StateName(GameManager::State s);
