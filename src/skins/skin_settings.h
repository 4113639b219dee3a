#pragma once
// What the settings store keeps of the skins: each skin's bought flag (an int under its
// identifier, 1 when bought) and the skin the player wears ("CurrentPlayerSkin", empty for
// none). Without a store (a tool, a test without one) nothing is bought and nothing is worn.

#include <string>
#include <string_view>

#include "skins/skin_data.h"

class World;

namespace SkinSettings {
/// Whether `skin` is bought: its settings int is 1.
bool IsBought(World& world, const SkinData& skin);
/// Marks `skin` bought (its settings int = 1).
void SetBought(World& world, const SkinData& skin);
/// The identifier stored under "CurrentPlayerSkin" ("" when absent).
std::string CurrentPlayerSkin(World& world);
/// Stores `identifier` under "CurrentPlayerSkin" ("" for none).
void SetCurrentPlayerSkin(World& world, std::string_view identifier);
}  // namespace SkinSettings
