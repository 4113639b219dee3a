/*
 * Reads and writes the skins' entries in the world's settings store, which is looked up afresh on
 * each call; without one, reads give the defaults and writes are dropped silently.
 */
#include "skins/skin_settings.h"

#include "flow/store_keys.h"
#include "platform/core/world.h"
#include "platform/store/settings_store.h"

namespace {
SettingsStore* Store(World& world) { return world.Get<SettingsStore>(); }
}  // namespace

bool SkinSettings::IsBought(World& world, const SkinData& skin) {
    SettingsStore* store = Store(world);
    // A missing entry reads as 0, and only exactly 1 counts: a stored 2 is not bought.
    return store && store->GetInt(skin.identifier, 0) == 1;
}

void SkinSettings::SetBought(World& world, const SkinData& skin) {
    if (SettingsStore* store = Store(world)) store->SetInt(skin.identifier, 1);
}

std::string SkinSettings::CurrentPlayerSkin(World& world) {
    SettingsStore* store = Store(world);
    return store ? store->GetString(StoreKey::kCurrentPlayerSkin, "") : std::string();
}

void SkinSettings::SetCurrentPlayerSkin(World& world, std::string_view identifier) {
    if (SettingsStore* store = Store(world)) store->SetString(StoreKey::kCurrentPlayerSkin, identifier);
}
