// Every board the level manager can pick is a room that works in play: opening codes the
// assembly understands, a corridor hidden below the floor that rises flush with it, an
// activator inside the room, and two to five enemies standing on the floor.

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "characters/enemy.h"
#include "content_fixture.h"
#include "flow/activator.h"
#include "flow/board.h"
#include "platform/core/scene_object.h"
#include "platform/core/type_registry.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"

namespace {

constexpr int kGrabableLayer = 20;

struct Footprint {
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
};

Footprint FloorFootprint(const std::vector<WorldBox>& floors) {
    Footprint f;
    for (const WorldBox& b : floors) {
        f.minX = std::min(f.minX, b.min.x);
        f.maxX = std::max(f.maxX, b.max.x);
        f.minZ = std::min(f.minZ, b.min.z);
        f.maxZ = std::max(f.maxZ, b.max.z);
    }
    return f;
}

// Whether some floor slab with its top at height 0 lies under (x, z).
bool OnFloor(const std::vector<WorldBox>& floors, float x, float z) {
    return std::any_of(floors.begin(), floors.end(),
                       [&](const WorldBox& b) { return b.ContainsXZ(x, z) && std::abs(b.max.y) < 0.02f; });
}

class BoardTemplates : public ContentFixture {
protected:
    LevelMaterial material = ReadLevelMaterial();

    struct Case {
        std::string name;
        bool starting;
    };
    std::vector<Case> Cases() const {
        std::vector<Case> out;
        for (const auto& n : material.startingBoards) out.push_back({n, true});
        for (const auto& n : material.boards) out.push_back({n, false});
        return out;
    }
};

TEST_F(BoardTemplates, TheLevelManagerHasEnoughDistinctRooms) {
    EXPECT_GE(material.startingBoards.size(), 5u);
    EXPECT_GE(material.boards.size(), 8u);
    // Distinct rooms: no two boards share the same floor and wall layout.
    std::set<std::string> layouts;
    for (const Case& c : Cases()) {
        SceneObject* root = Spawn(c.name, Vec3{0, 0, 0});
        ASSERT_NE(root, nullptr) << c.name;
        std::string key;
        for (const WorldBox& b : SolidBoxes(*root))
            key += std::to_string(std::lround(b.min.x * 10)) + "," + std::to_string(std::lround(b.max.z * 10)) + ";";
        EXPECT_TRUE(layouts.insert(key).second) << c.name << " repeats another board's layout";
        world.DestroyImmediate(root);
    }
}

TEST_F(BoardTemplates, EveryBoardHasCodesAHiddenCorridorAnActivatorAndEnemiesOnItsFloor) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        SceneObject* root = c.starting ? Spawn(c.name) : Spawn(c.name, Vec3{0, 0, 0});
        ASSERT_NE(root, nullptr);
        Board* board = root->GetComponent<Board>();
        ASSERT_NE(board, nullptr) << "no Board on the template's root";

        // Opening codes the corridor table knows; nothing precedes a starting board.
        EXPECT_TRUE(board->rightCorridor == 1 || board->rightCorridor == 2) << board->rightCorridor;
        if (!c.starting) {
            EXPECT_TRUE(board->leftCorridor == 1 || board->leftCorridor == 2) << board->leftCorridor;
        }

        std::vector<WorldBox> floors = SolidBoxes(*root, "Floor");
        ASSERT_FALSE(floors.empty()) << "no floor slabs under \"Floor\"";
        Footprint fp = FloorFootprint(floors);
        if (!c.starting) {
            EXPECT_NEAR(fp.minX, root->transform.position().x, 0.02f) << "the left edge must be at the board's origin";
        }

        // The corridor starts below the floor, leaves the right edge and rises flush with it.
        ASSERT_TRUE(board->corridor) << "no corridor";
        Vec3 cp = board->corridor->transform.position();
        EXPECT_LT(cp.y, -2.0f) << "a corridor must start below the floor, out of reach";
        EXPECT_NEAR(cp.x, fp.maxX, 0.02f) << "the corridor must start at the floor's right edge";
        std::vector<WorldBox> slabs = SolidBoxes(*board->corridor);
        ASSERT_FALSE(slabs.empty()) << "the corridor has no solid slab";
        float top = -1e9f;
        for (const WorldBox& s : slabs) top = std::max(top, s.max.y);
        EXPECT_NEAR(top - cp.y, 0.0f, 0.02f) << "the corridor's surface must meet height 0 once it rises";

        // One activator: a trigger volume inside the room.
        std::vector<Activator*> activators;
        root->GetComponentsInChildren(activators, true);
        ASSERT_EQ(activators.size(), 1u);
        BoxCollider* volume = activators[0]->object().GetComponent<BoxCollider>();
        ASSERT_NE(volume, nullptr) << "the activator needs a box volume";
        EXPECT_TRUE(volume->isTrigger);
        WorldBox a = BoundsOf(*volume);
        EXPECT_TRUE(OnFloor(floors, (a.min.x + a.max.x) / 2, (a.min.z + a.max.z) / 2)) << "activator outside the room";
        EXPECT_LT(a.min.y, 1.0f) << "a walking character must reach the activator";

        // Two to six enemies, each a grabbable body standing on the floor, all counted.
        std::vector<Enemy*> enemies;
        root->GetComponentsInChildren(enemies);
        EXPECT_GE(enemies.size(), 2u);
        EXPECT_LE(enemies.size(), 6u);
        EXPECT_EQ(board->startingNumberOfEnemies, static_cast<int>(enemies.size()));
        EXPECT_EQ(board->numberOfEnemies, board->startingNumberOfEnemies);
        for (Enemy* e : enemies) {
            const SceneObject& o = e->object();
            SCOPED_TRACE(o.name());
            EXPECT_EQ(e->board(), board);
            EXPECT_EQ(o.tag(), "EnemyRoot");
            EXPECT_EQ(o.layer(), kGrabableLayer);
            EXPECT_NE(o.GetComponent<CapsuleCollider>(), nullptr);
            Rigidbody* body = o.GetComponent<Rigidbody>();
            ASSERT_NE(body, nullptr);
            EXPECT_TRUE(body->isKinematic) << "an upright enemy's body is placed by its walking root";
            Vec3 p = o.transform.position();
            EXPECT_TRUE(OnFloor(floors, p.x, p.z)) << "enemy at " << p.x << ", " << p.z << " has no floor under it";
        }
        world.DestroyImmediate(root);
    }
}

TEST_F(BoardTemplates, StartingBoardsHoldThePlayerStartOutsideTheirActivator) {
    // The player's movement root stands at the world origin. Inside a starting board's
    // activator it would wake the enemies before play starts.
    for (const std::string& name : material.startingBoards) {
        SCOPED_TRACE(name);
        SceneObject* root = Spawn(name);
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(OnFloor(SolidBoxes(*root, "Floor"), 0, 0)) << "no floor under the player's start";
        std::vector<Activator*> activators;
        root->GetComponentsInChildren(activators, true);
        for (Activator* a : activators) {
            WorldBox box = BoundsOf(*a->object().GetComponent<BoxCollider>());
            WorldBox player{Vec3{-1, 0, -1}, Vec3{1, 2, 1}};
            EXPECT_FALSE(box.Overlaps(player)) << "the activator covers the player's start";
        }
        world.DestroyImmediate(root);
    }
}

}  // namespace

// Level m plays starting board m - 1 and further board m - 1. Each brings in its own thing, one
// at a time, then mixes them; a trap type is looked for once the game registers it.
TEST_F(BoardTemplates, TheTenLevelsBringInTheirHazardsOneAtATimeThenMixThem) {
    const struct {
        int level;
        std::set<std::string> has, hasNot;
    } cases[] = {
        {1,
         {},
         {"BreakableBox", "ExplosiveBox", "LaunchableExplosiveBarrel", "Push", "Rotate", "Piston", "FallingTile"}},
        {2, {"BreakableBox", "FracturedBreakable"}, {"ExplosiveBox", "Push", "Rotate", "Piston", "FallingTile"}},
        {3, {"ExplosiveBox", "LaunchableExplosiveBarrel"}, {"Push", "Rotate", "Piston", "FallingTile"}},
        {4, {"Push"}, {"ExplosiveBox", "Rotate", "Piston", "FallingTile"}},
        {5, {"Rotate"}, {"ExplosiveBox", "Push", "Piston", "FallingTile"}},
        {6, {"Piston"}, {"Push", "Rotate", "FallingTile"}},
        {7, {"FallingTile"}, {"ExplosiveBox", "Push", "Rotate", "Piston"}},
        {8, {"BreakableBox", "ExplosiveBox", "Push"}, {}},
        {9, {"ExplosiveBox", "Rotate", "Piston"}, {}},
        {10,
         {"BreakableBox", "ExplosiveBox", "LaunchableExplosiveBarrel", "Push", "Rotate", "Piston", "FallingTile"},
         {}},
    };
    ASSERT_GE(material.startingBoards.size(), 11u) << "ten levels of their own and one for random draws";
    ASSERT_GE(material.boards.size(), 11u);
    const bool traps = TypeRegistry::Get().Find("Tamber.Button") != nullptr;
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        std::set<std::string> found;
        for (const std::string& name : {material.startingBoards[c.level - 1], material.boards[c.level - 1]}) {
            SceneObject* root = Spawn(name, Vec3{0, 0, 0});
            ASSERT_NE(root, nullptr) << name;
            std::vector<Component*> all;
            root->GetComponentsInChildren<Component>(all, true);
            for (Component* comp : all) {
                if (!comp->type()) continue;
                std::string type = comp->type()->name;
                // A floor button is known by the trap it sets off.
                if (type == "Tamber.Button")
                    if (const FieldInfo* f = comp->type()->FindField("trapType"))
                        type = f->Write(*comp).get<std::string>();
                found.insert(type);
            }
            world.DestroyImmediate(root);
        }
        for (const std::string& t : c.has) {
            const bool isTrap = t == "Push" || t == "Rotate" || t == "Piston" || t == "FallingTile";
            if (isTrap && !traps) continue;
            EXPECT_TRUE(found.count(t)) << "no " << t;
        }
        for (const std::string& t : c.hasNot) EXPECT_FALSE(found.count(t)) << "already " << t;
    }
}
