#pragma once
// The level as the bot sees it from above: a grid of half-metre cells over the level's ground,
// each floor (the top of the ground is at height 0 there), blocked (a wall, a pillar, a crate
// stands on it), void (nothing under it: a fall), a gap (a void of a stride or less between
// two floors, that a running character crosses) or a trap (floor where the character would
// step on a trap's button and set it off). It is drawn from the solid colliders on the "Ground"
// layer and the buttons' trigger volumes, so a corridor counts as floor once it has settled at
// height 0, and it is drawn again whenever the bot asks (the corridors move).
//
// On it the bot finds walking paths that keep clear of the brink, the walls and the trap
// buttons (crossing a button only where there is no way round), and the open edge nearest to
// it by walking distance: where to stand and which way to face to throw something into the void.

#include <cstdint>
#include <vector>

#include "anim/base/vec.h"

class BoxCollider;
class Collider;
class World;
namespace Tamber {
class Button;
}

class LevelMap {
public:
    /// Cell size, metres.
    static constexpr float kCell = 0.5f;
    /// Gap: a void no wider than a stride between two floors, crossed at a run. Trap: floor on
    /// which the character would set off a trap, walked on only where there is no way round.
    enum class Cell : uint8_t { Void, Floor, Blocked, Gap, Trap };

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
    /// `from` (the last is `to` itself when it is floor). False when no path exists, unless
    /// `orClosest`: then one that squeezes between obstacles, or else the path to the cell
    /// closest to `to` that can be walked to.
    bool FindPath(Vec2 from, Vec2 to, std::vector<Vec2>& out, bool orClosest = false);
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
    /// Marks the floor round every trap button as trap.
    void MarkTraps(World& world);
    /// Calls `f` with the index of every cell whose centre lies inside `r`.
    template <class F>
    void ForCellsIn(const Rect& r, F f);
    /// Whether `ok` holds at points a quarter cell apart on the line from `a` (left out) to `b`.
    template <class Ok>
    bool AlongLine(Vec2 a, Vec2 b, Ok ok) const;
    /// Walking cost of entering a cell; < 0 where one cannot walk.
    float StepCost(int index, bool squeeze = false) const;
    /// Dijkstra from the cell of `from` until `goal` accepts a cell; its index or -1. With
    /// `squeeze`, through blocked cells too, at a high cost.
    template <class Goal>
    int Search(Vec2 from, Goal goal, bool squeeze = false);
    void TracePath(int goal, std::vector<Vec2>& out) const;
    /// After a search that failed, the cell it reached closest to `target`; -1 when none.
    int ClosestReached(int target) const;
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
    std::vector<Tamber::Button*> buttons_;
    std::vector<Collider*> triggers_;
    std::vector<Rect> floors_, obstacles_;
};
