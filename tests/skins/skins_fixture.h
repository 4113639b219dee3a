#pragma once
// What the skins tests share: every type of the program registered, the warnings the log
// receives, and two worlds to play skins in.
//
// SkinWorld: a bare world over the game's own assets with a settings store and the catalogue
// (a SkinManager), where tests build characters of their own with a head and a SkinSetter.
// ShopGame: a headless run of the whole game started from its loading scene, stopped in level
// 1's main menu, with the shop of the main scene and the player's registered skin setter.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/game_run.h"
#include "platform/assets/asset_database.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/render/material_library.h"
#include "platform/services/instant_ad_service.h"
#include "platform/services/null_haptics.h"
#include "platform/store/settings_store.h"
#include "skins/skin_data.h"
#include "support/test_dir.h"

class SceneObject;
class SkinManager;
class SkinSetter;
class SkinsUI;
class SkinButtonUI;

/// Registers every type of the program (once) and keeps the log's warnings.
class SkinsTest : public ::testing::Test {
protected:
    SkinsTest();
    ~SkinsTest() override;
    /// Whether some warning so far holds `part`.
    bool Warned(const std::string& part) const;

    std::vector<std::string> warnings;
};

class SkinWorld : public SkinsTest {
protected:
    SkinWorld();

    /// A character of its own: a root with a "Head" child and a SkinSetter naming it, woken
    /// (its first frame comes with the next frame).
    SkinSetter* Character(float chanceToHaveARandomSkin, bool isOnPlayer);
    SkinManager& Catalogue() { return *catalogue; }
    /// The catalogue's skin with that identifier; fails the test when there is none.
    SkinRef Skin(const std::string& identifier);
    void Frame() { world.Frame(1.0f / 60.0f); }

    std::unique_ptr<SettingsStore> store = SettingsStore::OpenInMemory();
    AssetDatabase assets{SKINS_ASSETS_DIR};
    MaterialLibrary materials;  // the hats' materials
    World world;
    SkinManager* catalogue = nullptr;
};

class ShopGame : public SkinsTest {
protected:
    ShopGame() = default;
    ~ShopGame() override;

    /// Starts the game on `store` (the test's own unless given) from its loading scene and
    /// runs it to level 1's main menu, where the shop has its buttons and the player's setter
    /// is registered.
    void Start(SettingsStore* on = nullptr);
    void Frames(int n);
    World& world() { return run->world(); }

    SkinsUI& Shop() { return *shop; }
    /// The player's skin setter, as the level manager holds it.
    SkinSetter* Player();
    SkinButtonUI& ButtonOf(const std::string& identifier);
    SkinRef Skin(const std::string& identifier);
    int Coins();

    /// Screen size of the run Start makes, pixels.
    int screenWidth = 540, screenHeight = 960;
    TestDir files;
    std::unique_ptr<SettingsStore> store = SettingsStore::OpenInMemory();
    InstantAdService ads;
    NullHaptics haptics;
    InputEventQueue finger;
    std::unique_ptr<GameRun> run;
    SkinsUI* shop = nullptr;
};
