#pragma once
// Lays out the active children of its object in a grid of equal cells, row by row from the top
// left: each child's rect is anchored to the top-left corner and sized to the cell. Children
// are placed again every frame before they are drawn, so the grid owns their placement.

#include <cstdint>
#include <utility>
#include <vector>

#include "anim/base/vec.h"
#include "platform/core/component.h"

class RectTransform;

class GridLayoutGroup final : public Component {
public:
    enum class Constraint {
        Flexible,          ///< as many columns as fit the width
        FixedColumnCount,  ///< `constraintCount` columns
        FixedRowCount,     ///< `constraintCount` rows
    };
    enum class Alignment {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };

    /// Cell width and height in the parent rect's units.
    Vec2 cellSize{100, 100};
    /// Gap between cells (x between columns, y between rows).
    Vec2 spacing{0, 0};
    /// Inner margins: left, right, top, bottom.
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    Constraint constraint = Constraint::Flexible;
    /// Columns or rows for the fixed constraints (at least 1).
    int constraintCount = 2;
    /// Where the whole grid sits inside the padded rect when it is smaller.
    Alignment childAlignment = Alignment::UpperLeft;

    /// Places the children now (the UI system calls it each frame).
    void SetLayout();
    /// Columns the grid uses for `count` children.
    int ColumnsFor(int count) const;

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<GridLayoutGroup>& type);

private:
    /// Looks up the own rect and the children's again when the tree changed shape.
    void Refresh() const;

    mutable RectTransform* rect_ = nullptr;
    /// Each child and its rect (null without one), in sibling order.
    mutable std::vector<std::pair<SceneObject*, RectTransform*>> children_;
    mutable uint64_t version_ = 0;       // the world's structure version of the lookups
    std::vector<RectTransform*> cells_;  // reused each frame
};
