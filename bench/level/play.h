#pragma once
// The play cases of bench_level: a level played by the autoplay bot, as `--autoplay` plays it
// headless, from the loading scene to the level's win (or five minutes of game time), every
// frame timed from the start tap on, restarts and revives included, the bot's own look at the
// world too.

#include "level/fight.h"

namespace bench {

/// Times level `number` (1 is build index 3) played by the bot; false with `error` when the
/// level cannot run.
bool TimePlay(int number, AllocationCount allocations, FrameFigures& out, std::string& error);

}  // namespace bench
