// The death zone: an enemy that falls in is counted off its board once and goes 3 s later, the
// last one completing its board; once the game is over nothing that falls in counts; props
// and coins are ignored.

#include "props_fixture.h"

#include "props/death_zone.h"

class DeathZoneTest : public PropsTest {
protected:
    DeathZone* zone = nullptr;

    Board& FirstBoard() {
        LoadMain();
        LoadLevelIndex(3);
        SceneObject* o = world.CreateObject("DeathZone");
        o->AddComponent<BoxCollider>()->isTrigger = true;
        zone = o->AddComponent<DeathZone>();
        return *CurrentLevel().boards[0];
    }
    /// What falls in: the enemy's own object reported through each of `colliders` colliders.
    void Fall(Enemy& enemy, int colliders = 1) {
        Collider& c = ColliderOn(enemy.object());
        for (int i = 0; i < colliders; ++i) zone->OnTriggerEnter(c);
    }
};

TEST_F(DeathZoneTest, AnEnemyIsCountedOffOnceAndTheLastOneCompletesItsBoard) {
    Board& board = FirstBoard();
    const int enemies = board.numberOfEnemies;
    ASSERT_GE(enemies, 2);
    std::vector<Ref<SceneObject>> fallen;
    for (int i = 0; i < enemies; ++i) {
        Enemy& e = EnemyAt(board, 0);
        fallen.emplace_back(&e.RootObject());
        Fall(e, 2);  // two of its colliders enter in the same step
        EXPECT_EQ(board.numberOfEnemies, enemies - i - 1);
        EXPECT_EQ(TraceOf("board_complete").size(), i == enemies - 1 ? 1u : 0u);
        Frames(1);
    }
    EXPECT_EQ(TraceOf("death_zone").size(), static_cast<size_t>(2 * enemies));
    Step(2.8f);
    EXPECT_TRUE(fallen.front()) << "a defeated enemy stays for 3 s";
    Step(0.3f);
    for (auto& o : fallen) EXPECT_FALSE(o);
}

TEST_F(DeathZoneTest, AfterTheGameIsOverNothingThatFallsInHasAnyEffect) {
    Board& board = FirstBoard();
    const int enemies = board.numberOfEnemies;
    Game().GameOver();
    Enemy& e = EnemyAt(board, 0);
    Ref<SceneObject> root(&e.RootObject());
    Fall(e);
    EXPECT_EQ(board.numberOfEnemies, enemies);
    Step(3.5f);
    EXPECT_TRUE(root);
    EXPECT_TRUE(TraceOf("death_zone").empty());
}

TEST_F(DeathZoneTest, PropsAndCoinsAreIgnored) {
    Board& board = FirstBoard();
    const int enemies = board.numberOfEnemies;
    SceneObject* crate = world.CreateObject("Crate");
    SceneObject* coin = Instantiate(CoinTemplate(), Vec3{0, -10, 0}, Quat::Identity());
    ASSERT_NE(coin, nullptr);
    zone->OnTriggerEnter(ColliderOn(*crate));
    zone->OnTriggerEnter(ColliderOn(*coin));
    EXPECT_EQ(board.numberOfEnemies, enemies);
    EXPECT_TRUE(TraceOf("death_zone").empty());
    EXPECT_EQ(Game().gameIsOver, false);
}
