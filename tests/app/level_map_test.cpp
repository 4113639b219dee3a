// The bot's map of a level: the floor round a trap button is walked round where the floor
// leaves room, and crossed only where it does not.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "bot/level_map.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "props/button.h"

namespace {

constexpr int kGround = 8;

/// A level of one floor slab, x 0 to 12 and z -halfWidth to halfWidth, its top at height 0, and
/// a trap button at (6, 0) with the trap template's trigger volume, 1.2 m square.
struct ButtonLane {
    World world;
    PhysicsWorld physics{world};

    explicit ButtonLane(float halfWidth) {
        std::array<std::string, 32> layers;
        layers[0] = "Default";
        layers[kGround] = "Ground";
        world.SetLayerNames(layers);
        SceneObject* floor = world.CreateObject("Floor");
        floor->SetLayer(kGround);
        floor->transform.SetPosition({6, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->size = {12, 1, 2 * halfWidth};
        SceneObject* button = world.CreateObject("Button");
        button->transform.SetPosition({6, 0, 0});
        button->AddComponent<Tamber::Button>();
        BoxCollider* trigger = button->AddComponent<BoxCollider>();
        trigger->size = {1.2f, 0.6f, 1.2f};
        trigger->center = {0, 0.3f, 0};
        trigger->isTrigger = true;
        world.Frame(0.02f);  // one physics step: the colliders are in the physics
    }
};

// How close a point comes to the button's volume at (6, 0), along the floor.
float FromVolume(Vec2 p) {
    const float dx = std::max(0.0f, std::abs(p.x - 6) - 0.6f), dz = std::max(0.0f, std::abs(p.y) - 0.6f);
    return std::sqrt(dx * dx + dz * dz);
}

TEST(LevelMap, APathGoesRoundATrapButtonAndCrossesItOnlyWhereThereIsNoWayRound) {
    const struct {
        const char* floor;
        float halfWidth;  // of the floor across the way, metres
        bool round;       // room to go round the button
    } cases[] = {{"a yard", 4, true}, {"a lane no wider than the button's surround", 1.5f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.floor);
        ButtonLane lane(c.halfWidth);
        World::Scope scope(lane.world);
        LevelMap map;
        map.Build(lane.world);
        ASSERT_FALSE(map.empty());
        EXPECT_EQ(map.At({1, 0}), LevelMap::Cell::Floor);
        EXPECT_EQ(map.At({6, 0}), LevelMap::Cell::Trap);
        std::vector<Vec2> path;
        ASSERT_TRUE(map.FindPath({1, 0}, {11, 0}, path));
        ASSERT_FALSE(path.empty());
        EXPECT_LT(Vec2::Distance(path.back(), {11, 0}), 0.01f);
        // The walker's box is 0.47 m from its centre to its side; the straight lines between
        // the points of the path, and the look ahead the bot steers by, count as well.
        float nearest = 1e9f;
        Vec2 from{1, 0};
        for (const Vec2& p : path) {
            for (int s = 0; s <= 8; ++s) nearest = std::min(nearest, FromVolume(from + (p - from) * (s / 8.0f)));
            from = p;
        }
        const Vec2 aim = map.LookAhead({1, 0}, path, 4);
        for (int s = 0; s <= 8; ++s)
            nearest = std::min(nearest, FromVolume(Vec2{1, 0} + (aim - Vec2{1, 0}) * (s / 8.0f)));
        if (c.round) EXPECT_GT(nearest, 0.5f) << "the path keeps the walker off the button";
        else EXPECT_EQ(nearest, 0) << "the only way is over the button";
    }
}

}  // namespace
