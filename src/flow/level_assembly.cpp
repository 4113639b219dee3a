/*
 * Chooses board and corridor templates by plain index arithmetic, with -1 meaning no fixed choice.
 */
#include "flow/level_assembly.h"

namespace LevelAssembly {

int ScheduledChoice(int slot, int numberOfBoards, int k, int listSize) {
    const int c = numberOfBoards - 1;
    // With 2 boards c is 1, so slots 0 and 1 both get k: k = 3 picks template 3 in lists of five
    // or more.
    const int scheduled = (slot == 0 ? 0 : slot - 1) + c * k;
    // An index below 0 (a level index under 3) has no schedule either.
    if (scheduled < 0 || scheduled >= listSize - 1) return -1;
    return scheduled;
}

int CorridorFor(int rightCode, int leftCode) {
    if (rightCode == 1 && leftCode == 1) return 0;
    if (rightCode == 2 && leftCode == 2) return 1;
    if (rightCode == 1 && leftCode == 2) return 2;
    if (rightCode == 2 && leftCode == 1) return 3;
    return -1;
}

int LastCorridorFor(int rightCode) { return CorridorFor(rightCode, 1); }

}  // namespace LevelAssembly
