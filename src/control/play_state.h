#pragma once
// Whether play is under way, as the movement controllers ask it every physics step: while the
// game waits in its main menu they neither read the joystick nor move. The game manager (in
// flow/, above this folder) provides it from its own state when it claims its singleton.

#include "platform/core/object.h"
#include "platform/core/world.h"

class PlayState {
public:
    /// The current world's play state; none (tools, benchmarks): the game counts as being played.
    static inline Singleton<PlayState> Current;

    virtual ~PlayState() = default;
    /// The game waits in its main menu for the start.
    virtual bool InMainMenu() const = 0;
};
