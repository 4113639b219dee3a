#pragma once
// The fighting cases of bench_level: whole frames of level 1 while characters grab, carry,
// throw and chase.
//
//   fight: every enemy of the first two boards awake, the player walking into them, grabbing,
//          carrying each to the open edge and throwing it off (and tapping free when an enemy
//          carries it), along a recorded finger that is then replayed and timed.
//   crowd: 30 enemies awake and chasing the player on the first board while it walks loops; the
//          player cannot be caught, so all of them chase for the whole run.

#include <string>

namespace bench {

struct FrameFigures {
    double meanMs = 0, p99Ms = 0, allocsPerFrame = 0;
    /// What was measured, one line for the bench's output.
    std::string note;
};

/// Heap allocations made so far in the program (the bench's counter).
using AllocationCount = long (*)();

/// Times `frames` frames of the fight after a warm-up; false with `error` when the level cannot run.
bool TimeFight(int frames, AllocationCount allocations, FrameFigures& out, std::string& error);
/// Times `frames` frames of 30 enemies chasing on one board.
bool TimeCrowd(int frames, AllocationCount allocations, FrameFigures& out, std::string& error);

}  // namespace bench
