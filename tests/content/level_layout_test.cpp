// Levels as the assembly lays them out: a board, then the next one at its corridor's x + 2.5,
// then the ending piece. Every pair the assembly can make must join by a passage that is
// clear of walls and props once the corridor has risen, every board must join the way in to
// the way out over firm floor alone (whatever falling tiles have dropped), and every level
// scene's death zone must catch whatever falls off the longest level the lists can make.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "content_fixture.h"
#include "flow/board.h"
#include "flow/level.h"
#include "platform/assets/build_list.h"
#include "platform/assets/scene_builder.h"
#include "platform/core/scene_object.h"
#include "platform/physics/box_collider.h"
#include "props/death_zone.h"
#include "props/falling_tile.h"
#include "props/finish_zone.h"
#include "props/letters.h"

namespace {

constexpr float kCorridorLength = 2.5f;  // the next board starts this far right of a corridor
constexpr float kCorridorZ = 1.25f;      // the reward box falls at this z onto every corridor

struct Span {
    float min = 1e9f, max = -1e9f;
};

Span FloorX(const SceneObject& root) {
    Span s;
    for (const WorldBox& b : SolidBoxes(root, "Floor")) {
        s.min = std::min(s.min, b.min.x);
        s.max = std::max(s.max, b.max.x);
    }
    return s;
}

// Width along z of the corridor slabs that cover world x.
float SlabWidthAt(const std::vector<WorldBox>& slabs, float x) {
    float w = 0;
    for (const WorldBox& s : slabs)
        if (x >= s.min.x && x <= s.max.x) w = std::max(w, s.max.z - s.min.z);
    return w;
}

// Width along z of a board's opening of each corridor code, centred on the corridor line.
float OpeningWidth(int code) { return code == 2 ? 5.0f : code == 1 ? 3.0f : 0.0f; }

// A character with room to spare walks where two slabs share this much edge.
constexpr float kWalkWidth = 1.0f;

// Length of the overlap of [a0, a1] and [b0, b1]; negative when they are apart.
float Overlap(float a0, float a1, float b0, float b1) { return std::min(a1, b1) - std::max(a0, b0); }

bool SlabsJoin(const WorldBox& a, const WorldBox& b) {
    const float x = Overlap(a.min.x, a.max.x, b.min.x, b.max.x), z = Overlap(a.min.z, a.max.z, b.min.z, b.max.z);
    return (x >= -0.02f && z >= kWalkWidth) || (z >= -0.02f && x >= kWalkWidth);
}

// Slabs reached from the `start` ones over slabs that join.
std::vector<bool> Reached(const std::vector<WorldBox>& slabs, const std::vector<bool>& start) {
    std::vector<bool> seen = start;
    std::vector<size_t> todo;
    for (size_t i = 0; i < slabs.size(); ++i)
        if (seen[i]) todo.push_back(i);
    while (!todo.empty()) {
        const size_t i = todo.back();
        todo.pop_back();
        for (size_t k = 0; k < slabs.size(); ++k)
            if (!seen[k] && SlabsJoin(slabs[i], slabs[k])) seen[k] = true, todo.push_back(k);
    }
    return seen;
}

// Corridor template index for the pair of codes, as the assembly picks it.
int CorridorFor(int right, int left) {
    if (right == 1 && left == 1) return 0;
    if (right == 2 && left == 2) return 1;
    if (right == 1 && left == 2) return 2;
    if (right == 2 && left == 1) return 3;
    return -1;
}

class LevelLayout : public ContentFixture {
protected:
    LevelMaterial material = ReadLevelMaterial();

    // Checks the passage from `a` over the corridor template `corridor` (risen to height 0)
    // into the piece `b` placed where the assembly puts it; destroys what it spawned.
    void CheckPassage(const std::string& a, bool aStarting, const std::string& corridor, const std::string& b) {
        SCOPED_TRACE(a + " -> " + corridor + " -> " + b);
        SceneObject* first = aStarting ? Spawn(a) : Spawn(a, Vec3{0, 0, 0});
        ASSERT_NE(first, nullptr);
        Board* board = first->GetComponent<Board>();
        ASSERT_TRUE(board && board->corridor);
        Vec3 cp = board->corridor->transform.position();
        SceneObject* passage = Spawn(corridor, Vec3{cp.x, 0, cp.z});
        SceneObject* second = Spawn(b, Vec3{cp.x + kCorridorLength, 0, 0});
        ASSERT_TRUE(passage && second);

        std::vector<WorldBox> slabs = SolidBoxes(*passage);
        EXPECT_NEAR(FloorX(*first).max, cp.x, 0.02f) << "gap before the corridor";
        EXPECT_NEAR(FloorX(*second).min, cp.x + kCorridorLength, 0.02f) << "gap after the corridor";
        for (float x = cp.x + 0.05f; x < cp.x + kCorridorLength; x += 0.25f)
            EXPECT_GT(SlabWidthAt(slabs, x), 2.0f) << "no walkable corridor at x " << x;

        // A character's path along the corridor line, from inside one room into the other.
        float half =
            std::min(SlabWidthAt(slabs, cp.x + 0.05f), SlabWidthAt(slabs, cp.x + kCorridorLength - 0.05f)) / 2 - 0.5f;
        WorldBox path{Vec3{cp.x - 1.5f, 0.05f, kCorridorZ - half},
                      Vec3{cp.x + kCorridorLength + 1.5f, 1.8f, kCorridorZ + half}};
        for (const SceneObject* piece : {first, second}) {
            std::vector<BoxCollider*> boxes;
            piece->GetComponentsInChildren(boxes, true);
            for (BoxCollider* c : boxes)
                if (!c->isTrigger && c->object().transform.position().y > -1 && BoundsOf(*c).Overlaps(path))
                    ADD_FAILURE() << c->object().name() << " of " << piece->name() << " blocks the passage";
        }
        world.DestroyImmediate(first);
        world.DestroyImmediate(passage);
        world.DestroyImmediate(second);
    }
};

TEST_F(LevelLayout, CorridorTemplatesRunFromTheRightEdgeAndRiseFlush) {
    ASSERT_EQ(material.corridors.size(), 4u);
    for (const std::string& name : material.corridors) {
        SCOPED_TRACE(name);
        SceneObject* c = Spawn(name, Vec3{0, 0, 0});
        ASSERT_NE(c, nullptr);
        float minX = 1e9f, maxX = -1e9f, top = -1e9f, minZ = 1e9f, maxZ = -1e9f;
        for (const WorldBox& b : SolidBoxes(*c)) {
            minX = std::min(minX, b.min.x);
            maxX = std::max(maxX, b.max.x);
            minZ = std::min(minZ, b.min.z);
            maxZ = std::max(maxZ, b.max.z);
            top = std::max(top, b.max.y);
        }
        EXPECT_NEAR(minX, 0, 0.02f);
        EXPECT_NEAR(maxX, kCorridorLength, 0.02f);
        EXPECT_NEAR(top, 0, 0.02f);
        EXPECT_NEAR((minZ + maxZ) / 2, 0, 0.02f) << "centred on the line the reward box falls on";
        world.DestroyImmediate(c);
    }
}

TEST_F(LevelLayout, EveryPairTheAssemblyCanMakeJoinsByAClearPassage) {
    ASSERT_EQ(material.corridors.size(), 4u);
    auto codes = [this](const std::string& name, bool starting) {
        SceneObject* o = starting ? Spawn(name) : Spawn(name, Vec3{0, 0, 0});
        std::pair<int, int> lr{0, 0};
        if (o && o->GetComponent<Board>())
            lr = {o->GetComponent<Board>()->leftCorridor, o->GetComponent<Board>()->rightCorridor};
        if (o) world.DestroyImmediate(o);
        return lr;
    };
    std::vector<std::pair<std::string, bool>> firsts;
    for (const auto& n : material.startingBoards) firsts.push_back({n, true});
    for (const auto& n : material.boards) firsts.push_back({n, false});
    for (const auto& [a, starting] : firsts) {
        int right = codes(a, starting).second;
        for (const std::string& b : material.boards) {
            int t = CorridorFor(right, codes(b, false).first);
            ASSERT_GE(t, 0) << a << " -> " << b;
            CheckPassage(a, starting, material.corridors[static_cast<size_t>(t)], b);
        }
        // The ending piece takes a board as a left code of 1 would.
        CheckPassage(a, starting, material.corridors[static_cast<size_t>(right == 2 ? 3 : 0)], "templates/Ending");
    }
}

// Falling tiles are the board's props, set into holes of its floor slabs: the slabs alone are the
// board once every tile has dropped. A starting board is entered where the player starts
// (world 0, 0), a further board through its left opening; each is left through its right one.
TEST_F(LevelLayout, EveryBoardJoinsItsWayInToItsWayOutWithEveryFallingTileGone) {
    std::vector<std::pair<std::string, bool>> all;
    for (const auto& n : material.startingBoards) all.push_back({n, true});
    for (const auto& n : material.boards) all.push_back({n, false});
    ASSERT_FALSE(all.empty());
    for (const auto& [name, starting] : all) {
        SCOPED_TRACE(name);
        SceneObject* root = starting ? Spawn(name) : Spawn(name, Vec3{0, 0, 0});
        ASSERT_NE(root, nullptr);
        Board* board = root->GetComponent<Board>();
        ASSERT_NE(board, nullptr);
        std::vector<FallingTile*> tiles;
        root->GetComponentsInChildren(tiles, true);
        for (const FallingTile* t : tiles)
            for (const SceneObject* p = &t->object(); p && p != root; p = p->parentObject())
                EXPECT_NE(p->name(), "Floor") << t->object().name() << " is part of the firm floor";

        const std::vector<WorldBox> slabs = SolidBoxes(*root, "Floor");
        const Span x = FloorX(*root);
        auto gate = [&](const WorldBox& s, bool left, int code) {
            const float w = OpeningWidth(code);
            const bool atEdge = left ? s.min.x <= x.min + 0.02f : s.max.x >= x.max - 0.02f;
            return atEdge && Overlap(s.min.z, s.max.z, kCorridorZ - w / 2, kCorridorZ + w / 2) >= kWalkWidth;
        };
        std::vector<bool> in(slabs.size()), out(slabs.size());
        for (size_t i = 0; i < slabs.size(); ++i) {
            in[i] = starting ? slabs[i].ContainsXZ(0, 0) : gate(slabs[i], true, board->leftCorridor);
            out[i] = gate(slabs[i], false, board->rightCorridor);
        }
        ASSERT_NE(std::find(in.begin(), in.end(), true), in.end()) << "no floor where the board is entered";
        ASSERT_NE(std::find(out.begin(), out.end(), true), out.end()) << "no floor where the board is left";
        const std::vector<bool> reached = Reached(slabs, in);
        bool joined = false;
        for (size_t i = 0; i < slabs.size(); ++i) joined = joined || (reached[i] && out[i]);
        EXPECT_TRUE(joined) << "the way out is cut off once the " << tiles.size() << " falling tile(s) have dropped";
        world.DestroyImmediate(root);
    }
}

TEST_F(LevelLayout, TheEndingsFinishLineSpansTheFloorAndHoldsItsLetters) {
    SceneObject* ending = Spawn("templates/Ending", Vec3{0, 0, 0});
    ASSERT_NE(ending, nullptr);
    FinishZone* finish = ending->GetComponentInChildren<FinishZone>(true);
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(finish->object().layer(), world.NameToLayer("Zones"));
    BoxCollider* line = finish->GetComponent<BoxCollider>();
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isTrigger);
    // Nobody walks round it: it spans the floor from front to back, from the floor up.
    const WorldBox l = BoundsOf(*line);
    Span floorZ;
    for (const WorldBox& b : SolidBoxes(*ending, "Floor")) {
        floorZ.min = std::min(floorZ.min, b.min.z);
        floorZ.max = std::max(floorZ.max, b.max.z);
    }
    EXPECT_LE(l.min.z, floorZ.min + 0.01f);
    EXPECT_GE(l.max.z, floorZ.max - 0.51f);  // up to the back wall
    EXPECT_LE(l.min.y, 0.01f);
    EXPECT_GE(l.max.y, 2.0f);
    ASSERT_TRUE(finish->letters);
    Letters* letters = finish->letters->GetComponent<Letters>();
    ASSERT_NE(letters, nullptr);
    EXPECT_EQ(letters->letters.size(), 6u);
    EXPECT_FALSE(letters->gradients.empty());
    world.DestroyImmediate(ending);
}

TEST_F(LevelLayout, EveryLevelSceneCatchesFallsBelowItsLongestLevel) {
    // The longest level the lists can make: the widest starting board, the widest board, the ending.
    auto width = [this](const std::string& name) {
        SceneObject* o = Spawn(name, Vec3{0, 0, 0});
        Span s = o ? FloorX(*o) : Span{};
        if (o) world.DestroyImmediate(o);
        return s.max - s.min;
    };
    float startMin = 0, widest = 0, widestStart = 0;
    for (const std::string& n : material.startingBoards) {
        SceneObject* o = Spawn(n);
        ASSERT_NE(o, nullptr);
        Span s = FloorX(*o);
        startMin = std::min(startMin, s.min);
        widestStart = std::max(widestStart, s.max);
        world.DestroyImmediate(o);
    }
    for (const std::string& n : material.boards) widest = std::max(widest, width(n));
    float endX = widestStart + kCorridorLength + widest + kCorridorLength + width("templates/Ending");

    BuildList build;
    std::vector<std::string> errors;
    ASSERT_TRUE(BuildList::Read(assets, build, errors));
    ASSERT_GE(build.scenes.size(), 13u) << "loading, main, endless and ten levels";
    for (size_t i = 2; i < build.scenes.size(); ++i) {
        SCOPED_TRACE(build.scenes[i]);
        world.BeginBatch();
        SceneBuild scene;
        BuildScene(world, assets, build.scenes[i], scene);
        ASSERT_TRUE(scene.errors.empty()) << scene.errors.front();
        SceneObject* zone = nullptr;
        Level* level = nullptr;
        for (SceneObject* r : scene.roots) {
            if (r->name() == "DeathZone") zone = r;
            if (!level) level = r->GetComponentInChildren<Level>(true);
        }
        ASSERT_NE(level, nullptr);
        EXPECT_TRUE(level->player) << "the level's player reference is unset";
        ASSERT_NE(zone, nullptr);
        BoxCollider* box = zone->GetComponent<BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isTrigger);
        EXPECT_TRUE(zone->GetComponent<DeathZone>()) << "what falls in is defeated";
        // On the layer of the level-wide triggers, which the player's character and the enemies meet.
        EXPECT_EQ(zone->layer(), world.NameToLayer("Zones"));
        WorldBox z = BoundsOf(*box);
        EXPECT_LT(z.min.x, startMin - 10);
        EXPECT_GT(z.max.x, endX + 10);
        EXPECT_LT(z.min.z, -20);
        EXPECT_GT(z.max.z, 25);
        // Below every floor, and above the hidden corridors so nothing rests on one unseen.
        EXPECT_LT(z.max.y, -3.0f);
        EXPECT_GT(z.max.y, -6.0f);
        world.AbortBatch();
    }
}

}  // namespace
