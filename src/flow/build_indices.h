#pragma once
// The scenes by build index, in the order assets/build.json lists them, and the level number a
// player sees for a build index.

namespace BuildIndex {
/// The loading scene, which the game opens with.
inline constexpr int kLoading = 0;
/// The main scene: the managers, the HUD, the menu widgets and the screens, kept for the run.
inline constexpr int kMain = 1;
/// The endless level, assembled at random past the last numbered level.
inline constexpr int kEndless = 2;
/// The first numbered level; the numbered levels follow it.
inline constexpr int kFirstLevel = 3;

/// The number a player sees for the level of `buildIndex` (1 for the first level).
constexpr int LevelNumber(int buildIndex) { return buildIndex - kFirstLevel + 1; }
}  // namespace BuildIndex
