#pragma once
// The level as the bot sees it from above: a grid of half-metre cells over the level's ground,
// each floor (the top of the ground is at height 0 there), blocked (a wall, a pillar, a crate
// stands on it), void (nothing under it: a fall) or a gap (a void of a stride or less between
// two floors, that a running character crosses). It is drawn from the solid colliders on the
// "Ground" layer, so a corridor counts as floor once it has settled at height 0, and it is
// drawn again whenever the bot asks (the corridors move).
//
// On it the bot finds walking paths that keep clear of the brink and the walls, and the open
// edge nearest to it by walking distance: where to stand and which way to face to throw
// something into the void.

#include <cstdint>
#include <vector>

#include "anim/base/vec.h"

class BoxCollider;
class World;

class LevelMap {
public:
    /// Cell size, metres.
    static constexpr float kCell = 0.5f;
    /// Gap: a void no wider than a stride between two floors, crossed at a run.
    enum class Cell : uint8_t { Void, Floor, Blocked, Gap };

    /// Where to stand to throw into the void, and which way is out (unit, world x and z).
    struct Edge {
        Vec2 stand;
        Vec2 out;
        /// The last floor cell before the void, on the line from `stand` along `out`.
        Vec2 brink;
    };

    /// Draws the grid from the world's ground colliders (the current world's physics).
    void Build(World& world);
    bool empty() const { return cells_.empty(); }

    Cell At(Vec2 xz) const;
    /// Whether a point is floor with at least `clearance` cells of floor to the nearest void.
    bool Standable(Vec2 xz, int clearance = 1) const;

    /// A walking path from `from` to the floor cell nearest to `to`, as world points after
    /// `from` (the last is `to` itself when it is floor). False when no path exists.
    bool FindPath(Vec2 from, Vec2 to, std::vector<Vec2>& out);
    /// The open edge nearest to `from` by walking distance, with at least `depth` metres of void
    /// beyond it (a throw carries a body several metres: across a narrow hole it lands on the
    /// far side). False when none is reachable.
    bool NearestOpenEdge(Vec2 from, Edge& edge, float depth = 6);
    /// The farthest point of `path` that can be walked to straight from `from`, at most
    /// `reach` metres away.
    Vec2 LookAhead(Vec2 from, const std::vector<Vec2>& path, float reach) const;
    /// Whether `path` crosses a gap within `reach` metres of `from`.
    bool GapAhead(Vec2 from, const std::vector<Vec2>& path, float reach) const;
    /// Whether the straight line between two points crosses only floor clear of the brink.
    bool ClearLine(Vec2 a, Vec2 b, int clearance = 1) const;

private:
    struct Rect {
        float x0, z0, x1, z1;
    };
    int Index(int i, int j) const { return j * width_ + i; }
    bool Inside(int i, int j) const { return i >= 0 && j >= 0 && i < width_ && j < height_; }
    void CellOf(Vec2 xz, int& i, int& j) const;
    Vec2 Centre(int i, int j) const;
    void ComputeClearance();
    void MarkGaps();
    /// Walking cost of entering a cell; < 0 where one cannot walk.
    float StepCost(int index) const;
    /// Dijkstra from the cell of `from` until `goal` accepts a cell; its index or -1.
    template <class Goal>
    int Search(Vec2 from, Goal goal);
    void TracePath(int goal, std::vector<Vec2>& out) const;
    int NearestWalkable(int i, int j) const;

    Vec2 origin_{};
    int width_ = 0, height_ = 0;
    std::vector<Cell> cells_;
    /// Cells to the nearest void, 8-connected (0 on void, blocked cells count as floor here).
    std::vector<uint8_t> clearance_;
    // The search's scratch, reused.
    std::vector<float> cost_;
    std::vector<int> from_;
    std::vector<int> heap_;
    std::vector<BoxCollider*> boxes_;
    std::vector<Rect> floors_, obstacles_;
};
