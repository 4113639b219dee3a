#pragma once
// What the program asks the game's developer displays to show from the start (--fps). The
// program adds it to the world; without it every display starts hidden.

#include "platform/core/world.h"

class DeveloperOverlay final : public FindableSystem<DeveloperOverlay> {
public:
    /// The frame-rate counter shows from its first frame.
    bool frameRate = false;
};
