#pragma once
// The rules of level assembly that need no world: which template each board slot takes as the
// level index grows, and which corridor template joins two openings. LevelManager spawns what
// these choose.

namespace LevelAssembly {

/// Metres between a board's corridor and the next piece's origin along x.
inline constexpr float kBoardSpacing = 2.5f;
/// Number of corridor templates the table uses.
inline constexpr int kCorridorCount = 4;

/// The template index scheduled for board `slot` (0: the starting board, from the starting
/// list; 1..: from the board list) of a level of `numberOfBoards` boards with level offset
/// `k` (build index - 3), in a list of `listSize` templates; -1 when the slot is drawn at
/// random (the scheduled index has reached the list's last entry). The last entry of each
/// list is therefore only reached by random draws.
int ScheduledChoice(int slot, int numberOfBoards, int k, int listSize);

/// Corridor template joining a board's right opening `rightCode` to the next board's left
/// opening `leftCode`: 1-1 → 0, 2-2 → 1, 1-2 → 2, 2-1 → 3; -1 for any other pair (the board
/// keeps its own corridor).
int CorridorFor(int rightCode, int leftCode);

/// Corridor template between the last board and the ending piece, which opens like a left
/// code of 1: right code 1 → 0, 2 → 3, otherwise -1.
int LastCorridorFor(int rightCode);

}  // namespace LevelAssembly
