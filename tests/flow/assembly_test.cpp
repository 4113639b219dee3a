// Level assembly: which templates each board slot takes, the corridor table, and the layout
// of an assembled level.

#include "flow_fixture.h"

#include "flow/level_assembly.h"

TEST(LevelAssembly, ScheduledChoicesWalkTheListsThenTurnRandom) {
    // Two boards per level, 4 starting boards and 6 board templates; -1 is a random draw.
    const struct {
        int index, slot, listSize, expected;
    } cases[] = {
        {3, 0, 4, 0},  {3, 1, 6, 0},                               // level 1: first entries
        {4, 0, 4, 1},  {4, 1, 6, 1},                               // level 2
        {5, 0, 4, 2},  {5, 1, 6, 2}, {6, 0, 4, -1}, {6, 1, 6, 3},  // level 4: 3 >= 4 - 1, the starting list is used up
        {7, 1, 6, 4},                                              // level 5: entry 4, the last scheduled one
        {8, 1, 6, -1},                                             // the last entry is reached only at random
        {3, 0, 1, -1},                                             // a single template is always the draw
    };
    for (auto& c : cases)
        EXPECT_EQ(LevelAssembly::ScheduledChoice(c.slot, 2, c.index - 3, c.listSize), c.expected)
            << "index " << c.index << ", slot " << c.slot;
    // Three boards per level advance two entries per level.
    EXPECT_EQ(LevelAssembly::ScheduledChoice(2, 3, 1, 6), 3);
    EXPECT_EQ(LevelAssembly::ScheduledChoice(0, 3, 1, 4), 2);
    // One board per level: the starting board never advances.
    EXPECT_EQ(LevelAssembly::ScheduledChoice(0, 1, 7, 4), 0);
}

TEST(LevelAssembly, CorridorTable) {
    const struct {
        int right, left, expected;
    } pairs[] = {{1, 1, 0}, {2, 2, 1}, {1, 2, 2}, {2, 1, 3}, {0, 1, -1}, {1, 0, -1}, {3, 2, -1}, {0, 0, -1}};
    for (auto& p : pairs)
        EXPECT_EQ(LevelAssembly::CorridorFor(p.right, p.left), p.expected) << p.right << "-" << p.left;
    // The ending opens like a left code of 1.
    EXPECT_EQ(LevelAssembly::LastCorridorFor(1), 0);
    EXPECT_EQ(LevelAssembly::LastCorridorFor(2), 3);
    EXPECT_EQ(LevelAssembly::LastCorridorFor(0), -1);
}

TEST_F(FlowTest, FirstLevelLaysOutTheBoardsTheEndingAndFittedCorridors) {
    LoadMain();
    LoadLevelIndex(3);
    Level& level = CurrentLevel();
    ASSERT_EQ(BoardNames(), (std::vector<std::string>{"StartA", "BoardA"}));
    Board& first = *level.boards[0];
    Board& second = *level.boards[1];
    // The starting board keeps its template placement; the next one sits 2.5 m past the
    // first one's corridor (6 m along its x).
    EXPECT_EQ(first.transform().position(), Vec3(0, 0, 1));
    EXPECT_EQ(second.transform().position(), Vec3(8.5f, 0, 0));
    SceneObject* ending = world.FindObject("Ending");
    ASSERT_NE(ending, nullptr);
    EXPECT_EQ(ending->transform.position(), Vec3(17, 0, 0));
    // StartA opens right with 2 and BoardA left with 1: template 3; BoardA's right 1 before the
    // ending: template 0. Each keeps the old corridor's place and height.
    ASSERT_TRUE(first.corridor && second.corridor);
    EXPECT_EQ(first.corridor->name(), "Corridor_c21");
    EXPECT_EQ(first.corridor->parentObject(), &first.object());
    EXPECT_EQ(first.corridor->transform.position(), Vec3(6, -1, 1));
    EXPECT_EQ(second.corridor->name(), "Corridor_c11");
    EXPECT_EQ(second.corridor->transform.position(), Vec3(14.5f, -1, 0));
    // The template corridors are gone.
    for (Board* b : {&first, &second})
        for (SceneObject* child : b->object().children()) EXPECT_NE(child->name(), "Corridor");
    EXPECT_EQ(Levels().LastLevelIndexes(), (std::vector<int>{0, 0}));
    auto fitted = TraceOf("corridor_replaced");
    ASSERT_EQ(fitted.size(), 2u);
    EXPECT_EQ(fitted[0].value("template", -1), 3);
    EXPECT_EQ(fitted[1].value("template", -1), 0);
}

TEST_F(FlowTest, AnOpeningCodeOutsideTheTableKeepsTheTemplateCorridor) {
    LoadMain();
    // Level 2: BoardB (left 2, right 0) is the last board.
    LoadLevelIndex(4);
    Level& level = CurrentLevel();
    ASSERT_EQ(BoardNames()[1], "BoardB");
    EXPECT_EQ(level.boards[1]->corridor->name(), "Corridor");
    const bool startA = BoardNames()[0] == "StartA";
    // StartA's right 2 meets BoardB's left 2 (template 1); StartB's right 1 meets it as 1-2 (2).
    EXPECT_EQ(level.boards[0]->corridor->name(), startA ? "Corridor_c22" : "Corridor_c12");
}

TEST_F(FlowTest, ASingleBoardLevelOnlyFitsTheLastCorridor) {
    LoadMain();
    SceneObject* holder = world.CreateObject("OneBoardLevel");
    Level* level = holder->AddComponent<Level>();
    level->SetEnabled(false);  // assembled by hand below, not on its first frame
    level->boards.resize(1);
    Levels().currentLevel = level;
    Levels().indexCurrentLevel = 3;
    Levels().BuildClassicLevel(1);
    Frames(1);
    std::vector<Board*> all;
    world.FindAll(all);
    ASSERT_EQ(all.size(), 1u);
    ASSERT_TRUE(level->boards[0]);
    EXPECT_EQ(level->boards[0]->object().name(), "StartA");
    EXPECT_EQ(level->boards[0]->corridor->name(), "Corridor_c21");
    EXPECT_EQ(world.FindObject("Ending")->transform.position(), Vec3(8.5f, 0, 0));
    EXPECT_EQ(Levels().LastLevelIndexes(), (std::vector<int>{0}));
}
