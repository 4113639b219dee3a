/*
 * Fits equal cells into the padded rect and writes the result into the children's rects. SetLayout
 * calls Refresh, which repeats its lookups only when the world's structure version has moved, then
 * takes the column count from ColumnsFor and places the children. The looked-up pointers are
 * mutable members, so the const ColumnsFor can bring them up to date when called on its own.
 */
#include "platform/ui/grid_layout_group.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/world.h"
#include "platform/ui/rect_transform.h"
#include "platform/core/type_registry.h"

int GridLayoutGroup::ColumnsFor(int count) const {
    // This is a divisor below, and code can set the public field to zero or less.
    int n = std::max(1, constraintCount);
    switch (constraint) {
        case Constraint::FixedColumnCount:
            return n;
        case Constraint::FixedRowCount:
            // Rounds up: 7 children in 3 rows need (7 + 2) / 3 = 3 columns. The count is an upper
            // limit on rows, as 4 children give 2 columns and so 2 rows.
            return std::max(1, (count + n - 1) / n);
        case Constraint::Flexible:
            break;
    }
    Refresh();
    float width = (rect_ ? rect_->size().x : 0) - paddingLeft - paddingRight;
    float step = cellSize.x + spacing.x;
    // The last column has no gap after it, so one spacing is added before dividing: a width of 320
    // with cells of 100 and gaps of 10 gives 330 / 110 = 3. The epsilon keeps rounding from losing
    // a column on an exact fit. A negative spacing can bring the step to zero or below, which
    // gives one column.
    int fit = step > 0 ? static_cast<int>(std::floor((width + spacing.x) / step + 1e-4f)) : 1;
    return std::max(1, fit);
}

void GridLayoutGroup::Refresh() const {
    const uint64_t version = world().structureVersion();
    if (version == version_) return;
    version_ = version;
    rect_ = GetComponent<RectTransform>();
    children_.clear();
    for (SceneObject* c : object().children()) children_.emplace_back(c, c->GetComponent<RectTransform>());
}

void GridLayoutGroup::SetLayout() {
    Refresh();
    RectTransform* self = rect_;
    if (!self) return;
    std::vector<RectTransform*>& cells = cells_;
    cells.clear();
    // The active state is read on each call rather than kept by Refresh, and a skipped child
    // leaves no hole in the grid.
    for (auto [child, rt] : children_)
        if (child->activeSelf() && rt) cells.push_back(rt);
    if (cells.empty()) return;

    int count = static_cast<int>(cells.size());
    // Capped so that unused columns do not count towards the grid's width when it is aligned.
    int columns = std::min(ColumnsFor(count), count);
    int rows = (count + columns - 1) / columns;
    Vec2 used{columns * cellSize.x + (columns - 1) * spacing.x, rows * cellSize.y + (rows - 1) * spacing.y};
    Vec2 size = self->size();
    Vec2 room{size.x - paddingLeft - paddingRight - used.x, size.y - paddingTop - paddingBottom - used.y};
    // Depends on the enumerators running left to right, then top to bottom: MiddleRight is 5, so 5
    // % 3 = 2 gives fx 1 and 5 / 3 = 1 gives fy 0.5.
    int a = static_cast<int>(childAlignment);
    float fx = (a % 3) * 0.5f, fy = (a / 3) * 0.5f;  // share of the spare room left of and above the grid
    float startX = paddingLeft + room.x * fx, startY = paddingTop + room.y * fy;

    for (int i = 0; i < count; ++i) {
        RectTransform* rt = cells[static_cast<size_t>(i)];
        int col = i % columns, row = i / columns;
        float x = startX + col * (cellSize.x + spacing.x);
        float y = startY + row * (cellSize.y + spacing.y);  // down from the top edge
        // Anchors come first because SetAnchoredPosition measures from the reference point they
        // define. They meet in one point, so sizeDelta is the whole size.
        rt->SetAnchors({0, 1}, {0, 1});
        rt->sizeDelta = cellSize;
        // Steps from the cell's top-left corner to the child's pivot, with y turned upwards: a 100
        // by 100 cell at x 110, y 0 and a centred pivot give (160, -50).
        rt->SetAnchoredPosition({x + rt->pivot.x * cellSize.x, -(y + (1 - rt->pivot.y) * cellSize.y)});
    }
}

template <>
struct EnumNames<GridLayoutGroup::Constraint> {
    static constexpr std::pair<GridLayoutGroup::Constraint, const char*> kValues[] = {
        {GridLayoutGroup::Constraint::Flexible, "Flexible"},
        {GridLayoutGroup::Constraint::FixedColumnCount, "FixedColumnCount"},
        {GridLayoutGroup::Constraint::FixedRowCount, "FixedRowCount"}};
};
template <>
struct EnumNames<GridLayoutGroup::Alignment> {
    using A = GridLayoutGroup::Alignment;
    static constexpr std::pair<A, const char*> kValues[] = {
        {A::UpperLeft, "UpperLeft"},   {A::UpperCenter, "UpperCenter"},   {A::UpperRight, "UpperRight"},
        {A::MiddleLeft, "MiddleLeft"}, {A::MiddleCenter, "MiddleCenter"}, {A::MiddleRight, "MiddleRight"},
        {A::LowerLeft, "LowerLeft"},   {A::LowerCenter, "LowerCenter"},   {A::LowerRight, "LowerRight"}};
};

void GridLayoutGroup::Describe(TypeBuilder<GridLayoutGroup>& type) {
    type.Doc("Lays out the active children in a grid of equal cells, row by row from the top left")
        .Field("cellSize", &GridLayoutGroup::cellSize, "Cell width and height", Unit::kUiUnits, Range{0, 100000})
        .Field("spacing", &GridLayoutGroup::spacing, "Gap between columns (x) and rows (y)", Unit::kUiUnits)
        .Field("paddingLeft", &GridLayoutGroup::paddingLeft, "Inner margin", Unit::kUiUnits)
        .Field("paddingRight", &GridLayoutGroup::paddingRight, "Inner margin", Unit::kUiUnits)
        .Field("paddingTop", &GridLayoutGroup::paddingTop, "Inner margin", Unit::kUiUnits)
        .Field("paddingBottom", &GridLayoutGroup::paddingBottom, "Inner margin", Unit::kUiUnits)
        .Field("constraint", &GridLayoutGroup::constraint, "What fixes the number of columns")
        .Field("constraintCount", &GridLayoutGroup::constraintCount, "Columns or rows of the fixed constraints",
               Range{1, 10000})
        .Field("childAlignment", &GridLayoutGroup::childAlignment,
               "Where the grid sits in the padded rect when it is smaller");
}
