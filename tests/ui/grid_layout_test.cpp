#include "platform/ui/grid_layout_group.h"
#include "ui_fixture.h"

namespace {

class GridLayout : public UiFixture {
protected:
    GridLayoutGroup* grid = nullptr;
    std::vector<RectTransform*> cells;
    void SetUp() override {
        MakeCanvas({1080, 1920});
        // A 400 x 300 list with its top-left corner at (100, 1000).
        RectTransform* list = Element(nullptr, {0, 0}, {0, 0}, {0, 1}, {400, 300}, {100, 1000}, "List");
        grid = list->object().AddComponent<GridLayoutGroup>();
        grid->cellSize = {100, 50};
        grid->spacing = {10, 20};
        grid->paddingLeft = 5;
        grid->paddingTop = 7;
        for (int i = 0; i < 5; ++i) {
            // Pivots vary: the grid places the cell, whatever the pivot.
            RectTransform* rt = Centered(&list->object(), {10, 10}, {999, 999}, "Cell");
            rt->pivot = i % 2 ? Vec2{0.5f, 0.5f} : Vec2{0, 0};
            cells.push_back(rt);
        }
    }
    Vec2 TopLeft(RectTransform* rt) {
        Vec2 c[4];
        rt->GetWorldCorners(c);
        return c[1];
    }
};

TEST_F(GridLayout, FixedColumnsFillRowsFromTheTopLeft) {
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 2;
    Draw();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        int col = i % 2, row = i / 2;
        ExpectNear(TopLeft(cells[static_cast<size_t>(i)]), {100 + 5 + col * 110.0f, 1000 - 7 - row * 70.0f});
        ExpectNear(cells[static_cast<size_t>(i)]->size(), {100, 50});
    }
}

TEST_F(GridLayout, FlexibleColumnsAlignmentAndInactiveChildren) {
    // Columns that fit: (400 - 5 + 10) / 110 = 3.
    EXPECT_EQ(grid->ColumnsFor(5), 3);
    cells[1]->object().SetActive(false);  // skipped: the others close up
    Draw();
    ExpectNear(TopLeft(cells[0]), {105, 993});
    ExpectNear(TopLeft(cells[2]), {215, 993});
    ExpectNear(TopLeft(cells[3]), {325, 993});
    ExpectNear(TopLeft(cells[4]), {105, 923});
    // Centred: the 320-wide grid sits in the middle of the 395 left after padding.
    grid->childAlignment = GridLayoutGroup::Alignment::UpperCenter;
    Draw();
    ExpectNear(TopLeft(cells[0]), {105 + 37.5f, 993});
    // Fixed rows: two rows of five cells need three columns.
    grid->constraint = GridLayoutGroup::Constraint::FixedRowCount;
    grid->constraintCount = 2;
    EXPECT_EQ(grid->ColumnsFor(5), 3);
}

}  // namespace
