#pragma once
// Keys of the settings store, the game's only persistent state. Beside these fixed keys, each
// skin's bought flag is an int under the skin's own identifier (skins/skin_data.h), which must
// therefore be none of them.

#include <initializer_list>
#include <string_view>

namespace StoreKey {
/// int, 0 when absent: the coin purse, across runs.
inline constexpr const char* kCoins = "Coins";
/// int, the first level when absent: build index of the level to play at the next start.
inline constexpr const char* kCurrentLevel = "CurrentLevel";
/// int, 0 when absent: 0 means vibrations are on, any other value off.
inline constexpr const char* kVibrations = "vibrations";
/// string, empty when absent: identifier of the skin the player wears; empty means none.
inline constexpr const char* kCurrentPlayerSkin = "CurrentPlayerSkin";

/// Whether `key` is one of the fixed keys above.
constexpr bool IsFixedKey(std::string_view key) {
    for (const char* k : {kCoins, kCurrentLevel, kVibrations, kCurrentPlayerSkin})
        if (key == k) return true;
    return false;
}
}  // namespace StoreKey
