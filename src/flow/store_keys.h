#pragma once
// Keys of the settings store, the game's only persistent state.

namespace StoreKey {
/// int, 0 when absent: the coin purse, across runs.
inline constexpr const char* kCoins = "Coins";
/// int, the first level when absent: build index of the level to play at the next start.
inline constexpr const char* kCurrentLevel = "CurrentLevel";
/// int, 0 when absent: 0 means vibrations are on, any other value off.
inline constexpr const char* kVibrations = "vibrations";
}  // namespace StoreKey
