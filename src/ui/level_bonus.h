#pragma once
// The bonuses a player can take before a level, shared by the level that holds them (flow/)
// and the bonus offer that sells them (this folder).

#include <utility>

#include "platform/core/field_codec.h"

enum class LevelBonus { CoinMultiplier = 0, Giant = 1, Invincibility = 2, Explosions = 3, Psychic = 4 };

template <>
struct EnumNames<LevelBonus> {
    static constexpr std::pair<LevelBonus, const char*> kValues[] = {{LevelBonus::CoinMultiplier, "CoinMultiplier"},
                                                                     {LevelBonus::Giant, "Giant"},
                                                                     {LevelBonus::Invincibility, "Invincibility"},
                                                                     {LevelBonus::Explosions, "Explosions"},
                                                                     {LevelBonus::Psychic, "Psychic"}};
};

/// "CoinMultiplier", "Giant", …; "?" for a value out of range.
inline const char* BonusName(LevelBonus b) {
    for (auto& [value, name] : EnumNames<LevelBonus>::kValues)
        if (value == b) return name;
    return "?";
}
