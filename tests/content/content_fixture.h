#pragma once
// What the content tests share: every type of the program registered (the engine's and the
// game's), a world with the shared materials loaded to spawn the game's templates into, the
// template lists the main scene hands the level manager, and world-space boxes of colliders.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "anim/base/vec.h"
#include "platform/assets/asset_database.h"
#include "platform/core/world.h"
#include "platform/render/material_library.h"
#include "platform/services/instant_ad_service.h"
#include "platform/store/settings_store.h"

class BoxCollider;
class SceneObject;

/// Registers every component type of the program, as the program does before it builds scenes
/// (once).
void RegisterContentTypes();

/// Gives `world` the layer names of assets/physics.json; false when it does not load.
bool UseProjectLayers(World& world);

/// An axis-aligned box in world space, metres.
struct WorldBox {
    Vec3 min, max;
    bool Overlaps(const WorldBox& o, float margin = 0) const;
    bool ContainsXZ(float x, float z) const { return x >= min.x && x <= max.x && z >= min.z && z <= max.z; }
};

/// World box of a box collider (its object's transform applied to its centre and size).
WorldBox BoundsOf(const BoxCollider& c);
/// World boxes of every box collider below `root` (itself included) that is solid (not a
/// trigger) and lies under a child named `group` ("" for any).
std::vector<WorldBox> SolidBoxes(const SceneObject& root, const std::string& group = "");

/// The template names the main scene gives the level manager.
struct LevelMaterial {
    std::vector<std::string> startingBoards, boards, corridors;
};
LevelMaterial ReadLevelMaterial();
/// A JSON file of the game's assets ("scenes/main").
nlohmann::json ReadAssetJson(const std::string& name);

class ContentFixture : public ::testing::Test {
protected:
    std::unique_ptr<SettingsStore> store = SettingsStore::OpenInMemory();
    InstantAdService ads;
    AssetDatabase assets{CONTENT_ASSETS_DIR};
    MaterialLibrary materials;  // assets/materials.json, the world's shared materials
    World world;

    ContentFixture();
    ~ContentFixture() override;
    /// A woken copy of a template at world `position`; fails the test when it cannot be built.
    SceneObject* Spawn(const std::string& name, Vec3 position);
    /// A woken copy at the template's own placement.
    SceneObject* Spawn(const std::string& name);
};
