#pragma once
// The game as the user interface sees it: the events the menu widgets and screens follow, the
// purse and the level's coins they show, and the few calls the screens make back up (the
// defeat, the revive, the end of a won level, a reward, the vibration setting). The game
// manager (in flow/, above this folder) provides it when it claims its singleton.

#include "platform/core/delegate.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

class GameEvents {
public:
    /// The current world's game events; none while no game manager is loaded.
    static inline Singleton<GameEvents> Current;

    virtual ~GameEvents() = default;
    /// Raised when play begins (twice per level: the tap, then the end of the start advert).
    virtual Delegate<>& GameStartedEvent() = 0;
    /// Raised when the player's character reaches the finish line.
    virtual Delegate<>& GameEndedEvent() = 0;
    /// Raised whenever the purse changes (before a paid coin joins the level's coins).
    virtual Delegate<>& CoinsChangedEvent() = 0;

    /// The purse.
    virtual int Coins() const = 0;
    /// Coins paid since the level was loaded.
    virtual int LevelCoins() const = 0;
    /// Whether haptic feedback is on (the stored setting).
    virtual bool VibrationsOn() const = 0;

    /// The player's character is defeated: the game-over panel.
    virtual void GameOver() = 0;
    /// The defeated player's character is back in play.
    virtual void ClearGameOver() = 0;
    /// Ends a won level: an advert, then the next level.
    virtual void LevelComplete() = 0;
    /// Adds coins (may be negative) to the purse.
    virtual void AddCoins(int coins) = 0;
    /// Stores whether haptic feedback is on.
    virtual void SetVibrationsOn(bool on) = 0;
    /// A haptic request, intensity and sharpness 0..1 (played only while vibrations are on).
    virtual void Vibrate(float intensity, float sharpness) = 0;
};
