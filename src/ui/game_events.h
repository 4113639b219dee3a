#pragma once
// The game's events as the user interface follows them: the menu widgets show and hide on them.
// The game manager (in flow/, above this folder) raises them and provides this when it claims
// its singleton.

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
};
