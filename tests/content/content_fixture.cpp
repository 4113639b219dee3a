/*
 * Loads the game's JSON assets into a live world and measures the colliders of what it spawns, so
 * tests can check real templates. The fixture's constructor must run first: it registers the
 * component types, then applies the layers and hands the world its materials and services, and
 * Spawn builds on that. Measuring works on spawned objects: SolidBoxes filters their box colliders
 * and BoundsOf turns each into a world box. Problems with assets are mostly reported as test
 * failures or empty results, so callers check what they get back.
 */
#include "content_fixture.h"

#include <algorithm>
#include <fstream>

#include "app/app.h"
#include "platform/assets/instantiate.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_settings.h"
#include "platform/render/material_library.h"

void RegisterContentTypes() {
    // The comma expression runs the registration while the static initialises, so later fixtures
    // skip it.
    static const bool registered = (RegisterAllTypes(), true);
    (void)registered;
}

bool UseProjectLayers(World& world) {
    PhysicsSettings settings;
    std::string error;
    if (!PhysicsSettings::Load(std::string(CONTENT_ASSETS_DIR) + "/physics.json", settings, error)) return false;
    settings.Apply(world, nullptr);
    return true;
}

bool WorldBox::Overlaps(const WorldBox& o, float margin) const {
    return min.x < o.max.x - margin && o.min.x < max.x - margin && min.y < o.max.y - margin &&
           o.min.y < max.y - margin && min.z < o.max.z - margin && o.min.z < max.z - margin;
}

WorldBox BoundsOf(const BoxCollider& c) {
    const Transform& t = c.object().transform;
    Vec3 half = c.size * 0.5f;
    // Starts inside out so the first corner sets both ends.
    WorldBox b{Vec3{1e9f, 1e9f, 1e9f}, Vec3{-1e9f, -1e9f, -1e9f}};
    // Each bit of i picks a side: i = 5 gives +x, -y, +z. A rotated collider gets the larger box
    // that encloses it.
    for (int i = 0; i < 8; ++i) {
        Vec3 corner =
            c.center + Vec3{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z};
        Vec3 w = t.TransformPoint(corner);
        b.min = Vec3{std::min(b.min.x, w.x), std::min(b.min.y, w.y), std::min(b.min.z, w.z)};
        b.max = Vec3{std::max(b.max.x, w.x), std::max(b.max.y, w.y), std::max(b.max.z, w.z)};
    }
    return b;
}

namespace {
bool UnderGroup(const SceneObject& o, const SceneObject& root, const std::string& group) {
    if (group.empty()) return true;
    // The walk includes the object itself but stops before root, so a group named like the root
    // never matches.
    for (const SceneObject* p = &o; p && p != &root; p = p->parentObject())
        if (p->name() == group) return true;
    return false;
}
}  // namespace

std::vector<WorldBox> SolidBoxes(const SceneObject& root, const std::string& group) {
    std::vector<BoxCollider*> boxes;
    root.GetComponentsInChildren(boxes, true);
    std::vector<WorldBox> out;
    for (BoxCollider* b : boxes)
        if (!b->isTrigger && UnderGroup(b->object(), root, group)) out.push_back(BoundsOf(*b));
    return out;
}

nlohmann::json ReadAssetJson(const std::string& name) {
    std::ifstream f(std::string(CONTENT_ASSETS_DIR) + "/" + name + ".json");
    // With exceptions off, a missing or malformed file gives a discarded value, which is not an
    // object.
    return nlohmann::json::parse(f, nullptr, false);
}

LevelMaterial ReadLevelMaterial() {
    LevelMaterial m;
    nlohmann::json main = ReadAssetJson("scenes/main");
    if (!main.is_object()) return m;
    auto names = [](const nlohmann::json& list) {
        std::vector<std::string> out;
        for (const auto& e : list) out.push_back(e.value("asset", ""));
        return out;
    };
    for (const auto& o : main["objects"])
        for (const auto& c : o.value("components", nlohmann::json::array()))
            if (c.value("type", "") == "LevelManager") {
                m.startingBoards = names(c["startingBoards"]);
                m.boards = names(c["boards"]);
                m.corridors = names(c["corridors"]);
            }
    return m;
}

ContentFixture::ContentFixture() {
    RegisterContentTypes();
    EXPECT_TRUE(UseProjectLayers(world)) << "assets/physics.json does not load";
    std::string error;
    EXPECT_TRUE(materials.LoadFile(std::string(CONTENT_ASSETS_DIR) + "/materials.json", error)) << error;
    // The world is declared after these members, so it is destroyed before the systems it points
    // to.
    world.AddSystem(&materials);
    world.AddSystem(store.get());
    world.AddSystem(&ads);
    Log::SetEcho(false);
}

ContentFixture::~ContentFixture() {}

SceneObject* ContentFixture::Spawn(const std::string& name, Vec3 position) {
    std::string error;
    auto t = assets.LoadTemplate(name, error);
    if (!t) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    std::vector<std::string> errors;
    SpawnPose pose{position, Quat::Identity()};
    SceneObject* o = InstantiateInto(world, *t, nullptr, &pose, &errors);
    // Build errors fail the test, yet the object is still returned.
    for (const std::string& e : errors) ADD_FAILURE() << e;
    return o;
}

SceneObject* ContentFixture::Spawn(const std::string& name) {
    std::string error;
    auto t = assets.LoadTemplate(name, error);
    if (!t) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    std::vector<std::string> errors;
    SceneObject* o = InstantiateInto(world, *t, nullptr, nullptr, &errors);
    for (const std::string& e : errors) ADD_FAILURE() << e;
    return o;
}
