// Boards: counting enemies down, completion (reward box, corridor, announcements), the
// off-screen arrows, and the activator that starts a board.

#include "flow_fixture.h"

#include <cmath>

#include "flow/activator.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace {
constexpr float kW = 1080, kH = 1920;  // the default screen
constexpr float kEdge = 1.0f / 2.3f;   // arrow rectangle half-size, as a share of the screen

// Distance between two angles in degrees, the short way round.
float AngleGap(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180 ? 360 - d : d;
}
}  // namespace

class BoardTest : public FlowTest {
protected:
    /// The first level with `startIndex` of the starting boards as its first board.
    Board& FirstBoardFrom(size_t startIndex) {
        LoadMain();
        Levels().startingBoards = {Levels().startingBoards[startIndex]};
        LoadLevelIndex(3);
        Frames(2);  // the arrows come one frame after the board's first frame
        return *CurrentLevel().boards[0];
    }
    Camera& Cam() { return *CustomCam::Instance->camera; }
    /// Puts an enemy where the camera sees viewport point (x, y) at 10 m.
    void PlaceAt(Enemy& e, float x, float y) { e.transform().SetPosition(Cam().ViewportToWorldPoint(Vec3(x, y, 10))); }
};

TEST_F(BoardTest, FourEnemiesCountDownThenTheBoardCompletes) {
    Board& board = FirstBoardFrom(1);  // StartB: four enemies
    ASSERT_EQ(board.startingNumberOfEnemies, 4);
    ASSERT_EQ(board.enemies.size(), 4u);
    int cleared = 0;
    Levels().AllBoardsCompleted.Subscribe([&] { ++cleared; });
    const Vec3 corridorStart = board.corridor->transform.position();

    EnemyAt(board, 0).DestroyEnemy();
    EXPECT_EQ(board.numberOfEnemies, 3);
    EXPECT_FLOAT_EQ(board.completionRatio, 0.25f);
    EXPECT_EQ(board.enemies.size(), 3u);
    EXPECT_EQ(CurrentLevel().completionRatios, (std::vector<float>{0.25f, 0}));
    EXPECT_FLOAT_EQ(Hud().completionRatios[0], 0.25f);
    EXPECT_EQ(world.FindObject("GoldBox"), nullptr);

    for (int i = 0; i < 3; ++i) EnemyAt(board, 0).DestroyEnemy();
    EXPECT_EQ(board.numberOfEnemies, 0);
    EXPECT_FLOAT_EQ(board.completionRatio, 1);
    SceneObject* box = world.FindObject("GoldBox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->transform.position(), Vec3(corridorStart.x, 8, 1.25f));
    EXPECT_EQ(box->parentObject(), nullptr);
    EXPECT_EQ(FloatingTexts(), (std::vector<std::string>{"AREA CLEAR"}));
    EXPECT_EQ(CurrentLevel().indexCurrentBoard, 1);
    EXPECT_EQ(cleared, 0);

    // The corridor bounces up to height 0 in one second, keeping x and z.
    Step(0.5f);
    const float midway = board.corridor->transform.position().y;
    EXPECT_GT(midway, corridorStart.y);
    EXPECT_LE(midway, 0.0001f);
    Step(0.55f);
    const Vec3 settled = board.corridor->transform.position();
    EXPECT_NEAR(settled.y, 0, 1e-4);
    EXPECT_EQ(settled.x, corridorStart.x);
    EXPECT_EQ(settled.z, corridorStart.z);
    // The next frame's watch finds no enemy: the board stops watching.
    EXPECT_FALSE(board.checkEnemies);

    // The last board: "LEVEL CLEAR !" and one AllBoardsCompleted.
    Board& last = *CurrentLevel().boards[1];
    last.Activate();
    DefeatAll(last);
    EXPECT_EQ(FloatingTexts(), (std::vector<std::string>{"AREA CLEAR", "LEVEL CLEAR !"}));
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(CurrentLevel().indexCurrentBoard, 2);
    EXPECT_EQ(TraceOf("board_complete").size(), 2u);
}

TEST_F(BoardTest, NoCompletionWhileTheGameIsOver) {
    Board& board = FirstBoardFrom(0);
    Game().gameIsOver = true;
    DefeatAll(board);
    EXPECT_EQ(board.numberOfEnemies, 0);
    EXPECT_FLOAT_EQ(board.completionRatio, 1);
    EXPECT_EQ(world.FindObject("GoldBox"), nullptr);
    EXPECT_EQ(CurrentLevel().indexCurrentBoard, 0);
    EXPECT_TRUE(FloatingTexts().empty());
}

TEST_F(BoardTest, RemovingAnEnemyOfAnotherBoardChangesNothing) {
    Board& board = FirstBoardFrom(0);
    SceneObject* stray = world.CreateObject("Stray");
    Enemy* other = stray->AddComponent<Enemy>();
    board.RemoveEnemy(*other);
    EXPECT_EQ(board.enemies.size(), 2u);
    EXPECT_EQ(board.numberOfEnemies, 2);
}

TEST_F(BoardTest, ArrowsSitOnTheScreenEdgeAndPointAtOffScreenEnemies) {
    Board& board = FirstBoardFrom(0);  // StartA: two enemies
    ASSERT_EQ(board.arrows.size(), 2u);
    ASSERT_TRUE(board.arrows[0] && board.arrows[1]);
    EXPECT_FALSE(board.arrows[0]->activeSelf()) << "arrows start hidden";
    const struct {
        const char* where;
        float vx, vy;  // the enemy's viewport point
        float ax, ay;  // the arrow's expected screen point
        float angle;   // degrees about the screen normal
    } cases[] = {
        {"right", 1.5f, 0.5f, (0.5f + kEdge) * kW, 0.5f * kH, 0},
        {"above", 0.5f, 1.5f, 0.5f * kW, (0.5f + kEdge) * kH, 90},
        {"left", -0.5f, 0.5f, (0.5f - kEdge) * kW, 0.5f * kH, 180},
        {"below", 0.5f, -2.0f, 0.5f * kW, (0.5f - kEdge) * kH, 270},
        // Up and to the right by the same share: the corner of the rectangle.
        {"corner", 1.5f, 1.5f, (0.5f + kEdge) * kW, (0.5f + kEdge) * kH, -1},
    };
    Enemy& enemy = EnemyAt(board, 0);
    PlaceAt(EnemyAt(board, 1), 0.5f, 0.5f);
    for (auto& c : cases) {
        PlaceAt(enemy, c.vx, c.vy);
        Frames(1);
        SceneObject& arrow = *board.arrows[0];
        ASSERT_TRUE(arrow.activeSelf()) << c.where;
        const Vec3 at = arrow.transform.position();
        EXPECT_NEAR(at.x, c.ax, 0.05f) << c.where;
        EXPECT_NEAR(at.y, c.ay, 0.05f) << c.where;
        if (c.angle >= 0) {
            EXPECT_LT(AngleGap(arrow.transform.localEulerAngles().z, c.angle), 0.05f) << c.where;
        }
        // Whatever the angle, the arrow's +x points from the arrow to the enemy on screen.
        const Vec3 enemyOnScreen = Cam().WorldToScreenPoint(enemy.transform().position());
        const Vec3 toEnemy = Vec3(enemyOnScreen.x - at.x, enemyOnScreen.y - at.y, 0).Normalized();
        const Vec3 pointing = arrow.transform.rotation() * Vec3::Right();
        EXPECT_NEAR(pointing.x, toEnemy.x, 1e-3) << c.where;
        EXPECT_NEAR(pointing.y, toEnemy.y, 1e-3) << c.where;
        EXPECT_FALSE(board.arrows[1]->activeSelf()) << "the on-screen enemy has no arrow";
    }
    // Back on screen: hidden; off again: shown.
    PlaceAt(enemy, 0.3f, 0.6f);
    Frames(1);
    EXPECT_FALSE(board.arrows[0]->activeSelf());
    PlaceAt(enemy, 1.2f, 0.6f);
    Frames(1);
    EXPECT_TRUE(board.arrows[0]->activeSelf());
}

TEST_F(BoardTest, ThreeOrMoreEnemiesShowNoArrow) {
    Board& board = FirstBoardFrom(1);  // four enemies
    for (auto& e : board.enemies) PlaceAt(EnemyOf(e), 1.5f, 0.5f);
    Frames(2);
    EXPECT_FALSE(board.arrows[0]->activeSelf());
    EXPECT_FALSE(board.arrows[1]->activeSelf());
    EnemyAt(board, 0).DestroyEnemy();
    Frames(1);
    EXPECT_FALSE(board.arrows[0]->activeSelf()) << "three left: still nothing";
    EnemyAt(board, 0).DestroyEnemy();
    Frames(1);
    EXPECT_TRUE(board.arrows[0]->activeSelf());
    EXPECT_TRUE(board.arrows[1]->activeSelf());
}

TEST_F(BoardTest, TheLastEnemyKeepsArrowZeroUntilTheBoardIsDone) {
    Board& board = FirstBoardFrom(0);
    PlaceAt(EnemyAt(board, 0), 1.5f, 0.5f);
    PlaceAt(EnemyAt(board, 1), 0.5f, 1.5f);
    Frames(1);
    ASSERT_TRUE(board.arrows[0]->activeSelf() && board.arrows[1]->activeSelf());

    EnemyAt(board, 0).DestroyEnemy();  // the second-to-last
    Frames(1);
    EXPECT_FALSE(board.arrows[1]) << "arrow 1 is destroyed";
    ASSERT_TRUE(board.arrows[0]);
    // Arrow 0 now follows the enemy above the screen.
    EXPECT_NEAR(board.arrows[0]->transform.position().x, 0.5f * kW, 0.05f);
    EXPECT_NEAR(board.arrows[0]->transform.position().y, (0.5f + kEdge) * kH, 0.05f);

    EnemyAt(board, 0).DestroyEnemy();
    Frames(2);
    EXPECT_FALSE(board.checkEnemies);
    EXPECT_FALSE(board.arrows[0]);
    EXPECT_TRUE(UIManager::Instance->arrowsUI->children().size() == 2u) << "only the second board's arrows remain";
}

TEST_F(BoardTest, TheActivatorStartsItsBoardOnceForThePlayer) {
    FirstBoardFrom(0);
    Board& board = *CurrentLevel().boards[1];
    Activator* activator = board.object().GetComponentInChildren<Activator>();
    ASSERT_NE(activator, nullptr);
    EXPECT_EQ(activator->object().layer(), kLevelLayer);
    Ref<SceneObject> activatorObject = &activator->object();
    EXPECT_FALSE(board.checkEnemies);

    SceneObject* crate = world.CreateObject("Crate");
    activator->Entered(*crate);
    EXPECT_FALSE(board.checkEnemies) << "only the player's character starts a board";

    SceneObject* player = world.CreateObject("PlayerBody");
    player->SetTag("Player");
    activator->Entered(*player);
    activator->Entered(*player);  // a second collider of the player in the same step
    EXPECT_TRUE(board.checkEnemies);
    for (auto& e : board.enemies) EXPECT_TRUE(EnemyOf(e).walking());
    Frames(1);
    EXPECT_FALSE(activatorObject) << "the activator is gone";
    auto activations = TraceOf("board_activated");
    ASSERT_EQ(activations.size(), 1u);
    EXPECT_EQ(activations[0].value("board", ""), "BoardA");
}

TEST_F(BoardTest, ThePlayerFallingThroughTheTriggerStartsTheBoard) {
    FirstBoardFrom(0);
    PhysicsWorld physics(world);  // destroyed before the world's objects
    Board& board = *CurrentLevel().boards[1];
    Ref<SceneObject> activator = &board.object().GetComponentInChildren<Activator>()->object();
    SceneObject* player = world.CreateObject("PlayerBody");
    player->SetTag("Player");
    player->transform.SetPosition(activator->transform.position() + Vec3(0, 3, 0));
    player->AddComponent<Rigidbody>();
    player->AddComponent<BoxCollider>()->size = Vec3(0.5f, 0.5f, 0.5f);
    Step(1.5f);
    EXPECT_TRUE(board.checkEnemies);
    EXPECT_FALSE(activator);
    EXPECT_LT(player->transform.position().y, activator ? 0.0f : -1.0f) << "it fell through";
    EXPECT_EQ(TraceOf("board_activated").size(), 1u);
    world.DestroyImmediate(player);
}

TEST_F(BoardTest, TheFirstBoardIsWatchedOneFrameAfterTheLevelStarts) {
    LoadMain();
    Levels().indexCurrentLevel = 3;
    Levels().LoadLevel();
    ASSERT_TRUE(RunUntil([] { return LevelManager::Instance->currentLevel.get() != nullptr; }));
    Level& level = CurrentLevel();
    ASSERT_TRUE(level.boards[0]);
    EXPECT_FALSE(level.boards[0]->checkEnemies);
    for (auto& e : level.boards[0]->enemies) EXPECT_FALSE(EnemyOf(e).walking()) << "enemies wait for play to start";
    Frames(1);
    EXPECT_TRUE(level.boards[0]->checkEnemies);
    EXPECT_FALSE(level.boards[1]->checkEnemies);
}
