// Traps on the real levels, read from the trace: the player steps on the push trap of level 4's
// first board and its ram shoves an enemy standing in its way off the board, and the death
// zone counts it off; the player stops on a falling tile of level 7 and
// drops with it into the death zone.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fight_fixture.h"
#include "flow/build_indices.h"
#include "props/button.h"
#include "props/falling_tile.h"

namespace {

class LevelTrapsTest : public FightTest {
protected:
    /// Level `number` (1 to 10) from its loading scene, started, its enemies kept standing.
    void BeginLevel(int number) { BeginStill(LevelPlay::Options{}.Level(BuildIndex::kFirstLevel + number - 1)); }

    /// The component of type T on the first board nearest to the player's movement root.
    template <class T>
    T* NearestOnFirstBoard() {
        std::vector<T*> all;
        board(0).object().GetComponentsInChildren<T>(all);
        T* best = nullptr;
        auto away = [&](T* t) { return Vec3::Distance(t->transform().position(), play->RootPosition()); };
        for (T* t : all)
            if (!best || away(t) < away(best)) best = t;
        return best;
    }
    /// Holds the stick towards `target` (on the floor) until `done` holds, at most `limit`
    /// frames; the finger is lifted either way. Whether `done` held.
    template <class F>
    bool WalkTowards(Vec3 target, F done, int limit) {
        // The controller reads the stick in its fixed steps, which some frames have none of:
        // the finger rests until one has taken its centre.
        play->Press(LevelPlay::kStickCentre);
        play->Frames(3);
        const bool held = Until(
            [&] {
                play->Steer(target);
                return done();
            },
            limit);
        play->Release();
        play->Frame();
        return held;
    }
    /// How far the player's movement root is from `p`, along the floor.
    float FloorDistance(Vec3 p) {
        const Vec3 d = play->RootPosition() - p;
        return std::sqrt(d.x * d.x + d.z * d.z);
    }
    std::vector<json> DeathsOf(const std::string& who) {
        std::vector<json> out;
        for (json& e : Trace("death_zone"))
            if (e.value("who", "") == who) out.push_back(std::move(e));
        return out;
    }
};

TEST_F(LevelTrapsTest, APushTrapShovesAnEnemyOffTheBoardAndTheDeathZoneCountsItOff) {
    BeginLevel(4);
    // The ram shoves the player too: with a rewarded advert ready the revive offer waits on its
    // countdown, so the game is not over while the enemy falls.
    play->ads().SetRewardedAvailable(true);
    World::Scope scope(play->world());
    Tamber::Button* button = NearestOnFirstBoard<Tamber::Button>();
    ASSERT_NE(button, nullptr) << "level 4's first board has a push trap";
    ASSERT_EQ(button->type, Tamber::Button::Type::Push);
    const Vec3 at = button->transform().position();
    const int before = board(0).numberOfEnemies;
    // Its enemies kept where they stand (the board never wakes them), one of them in the ram's
    // way past the button, short of the hole's edge, on the lane's back half.
    board(0).object().transform.Find("Activator")->object().SetActive(false);
    std::vector<Enemy*> enemies = Enemies(0);
    ASSERT_FALSE(enemies.empty());
    Enemy& enemy = *enemies.front();
    const Vec3 stand = at + Vec3{1.4f, 0, 0.7f};
    Place(enemy, stand, -90);
    play->Frames(10);
    ASSERT_LT(Vec3::Distance(enemy.transform().position(), stand + Vec3{0, enemy.standHeight, 0}), 0.3f);

    // The player comes from behind the lane and runs across it over the button, its back to
    // the enemy, out of its grab's reach.
    const Vec3 behind = at + Vec3{-0.3f, 0, 2.5f}, across = at + Vec3{-0.3f, 0, -2.0f};
    ASSERT_TRUE(WalkTowards(
        behind, [&] { return FloorDistance(behind) < 0.3f; }, 300));
    WalkTowards(
        across, [&] { return FloorDistance(across) < 0.5f; }, 40);
    ASSERT_EQ(Trace("trap_fired").size(), 1u) << "the player steps on the button";
    ASSERT_TRUE(Until([&] { return !Trace("enemy_defeated").empty(); }, 240)) << "the shoved enemy falls";

    EXPECT_TRUE(Trace("grab").empty()) << "the enemy went by the ram, not by a throw";
    const std::vector<json> fell = DeathsOf("enemy");
    ASSERT_EQ(fell.size(), 1u);
    EXPECT_GT(fell[0].value("time", 0.0), Trace("trap_fired")[0].value("time", 0.0));
    const std::vector<json> defeated = Trace("enemy_defeated");
    ASSERT_EQ(defeated.size(), 1u);
    EXPECT_EQ(defeated[0].value("enemy", ""), enemy.TraceName());
    const std::vector<json> counts = Trace("board_enemies");
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts[0].value("left", -1), before - 1);
    EXPECT_EQ(board(0).numberOfEnemies, before - 1);
}

TEST_F(LevelTrapsTest, AFallingTileDropsThePlayerIntoTheDeathZone) {
    BeginLevel(7);
    World::Scope scope(play->world());
    // Only the tile is to take the player down: no enemy carries it off the tile meanwhile (a
    // carried player's movement root is held where it was left, and would not fall).
    for (Enemy* e : AllEnemies())
        if (Transform* trigger = e->transform().Find("GrabTrigger")) trigger->object().SetActive(false);
    FallingTile* tile = NearestOnFirstBoard<FallingTile>();
    ASSERT_NE(tile, nullptr) << "level 7's first board has falling tiles";
    const Vec3 centre = tile->transform().position();
    // Onto the tile, and still in the middle of it.
    ASSERT_TRUE(WalkTowards(
        centre, [&] { return FloorDistance(centre) < 0.35f; }, 300));
    play->Frames(5);

    // The tiles it crossed on the way wobble too; this one holds it until it falls.
    auto ofTile = [&](const std::string& type) {
        for (const json& e : Trace(type))
            if (e.value("tile", "") == tile->object().name()) return e;
        return json{};
    };
    const json wobble = ofTile("tile_wobble");
    ASSERT_FALSE(wobble.empty());
    EXPECT_EQ(wobble.value("by", ""), "PlayerRoot");
    ASSERT_TRUE(Until([&] { return !DeathsOf("player").empty(); }, 300)) << "the player falls with the tile";
    const json fall = ofTile("tile_fall");
    ASSERT_FALSE(fall.empty());
    EXPECT_NEAR(fall.value("time", 0.0) - wobble.value("time", 0.0), 1.5, 0.05);
    const json death = DeathsOf("player").front();
    EXPECT_GT(death.value("time", 0.0), fall.value("time", 0.0));
    EXPECT_TRUE(death.value("offer", false)) << "the revive offer is asked for";
}

}  // namespace
