#include "bot/level_map.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "props/button.h"

namespace {

// The top of a floor lies at height 0; a little either way is still floor (a corridor settling).
constexpr float kFloorTolerance = 0.2f;
// Something whose top stands this high over the floor stops a walker.
constexpr float kObstacleHeight = 0.25f;
// Obstacles grow by the walker's half width, so a cell centre this close to one is blocked; a
// tall one (a pillar, the back wall) by more, as a body carried over the head would hit it.
constexpr float kObstacleMargin = 0.35f;
constexpr float kTallObstacleMargin = 0.8f;
constexpr float kTallObstacle = 1.6f;
// A trap button's volume grows by the half width of the walker's box and the slack of a turn at
// speed, and of a straight line between the cells of a path.
constexpr float kTrapMargin = 1.0f;

constexpr int kDirections[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

}  // namespace

void LevelMap::CellOf(Vec2 xz, int& i, int& j) const {
    i = static_cast<int>(std::floor((xz.x - origin_.x) / kCell));
    j = static_cast<int>(std::floor((xz.y - origin_.y) / kCell));
}

Vec2 LevelMap::Centre(int i, int j) const {
    return {origin_.x + (static_cast<float>(i) + 0.5f) * kCell, origin_.y + (static_cast<float>(j) + 0.5f) * kCell};
}

void LevelMap::Build(World& world) {
    const int ground = world.NameToLayer("Ground");
    std::vector<BoxCollider*>& boxes = boxes_;
    std::vector<Rect>& floors = floors_;
    std::vector<Rect>& obstacles = obstacles_;
    boxes.clear(), floors.clear(), obstacles.clear();
    world.FindAll(boxes);
    float minX = std::numeric_limits<float>::max(), minZ = minX, maxX = -minX, maxZ = -minX;
    for (BoxCollider* c : boxes) {
        if (c->isTrigger || !c->isActiveAndEnabled() || c->object().layer() != ground) continue;
        if (Rigidbody* body = c->attachedRigidbody(); body && !body->isKinematic) continue;
        const Bounds b = c->bounds();
        const Vec3 lo = b.min(), hi = b.max();
        if (std::abs(hi.y) <= kFloorTolerance) {
            floors.push_back({lo.x, lo.z, hi.x, hi.z});
            minX = std::min(minX, lo.x), minZ = std::min(minZ, lo.z);
            maxX = std::max(maxX, hi.x), maxZ = std::max(maxZ, hi.z);
        } else if (hi.y > kObstacleHeight && lo.y < 1.5f) {
            const float m = hi.y > kTallObstacle ? kTallObstacleMargin : kObstacleMargin;
            obstacles.push_back({lo.x - m, lo.z - m, hi.x + m, hi.z + m});
        }
    }
    cells_.clear();
    if (floors.empty()) {
        width_ = height_ = 0;
        return;
    }
    // One void cell all round, so every floor cell has its neighbours inside the grid.
    origin_ = {minX - kCell, minZ - kCell};
    width_ = static_cast<int>(std::ceil((maxX - minX) / kCell)) + 2;
    height_ = static_cast<int>(std::ceil((maxZ - minZ) / kCell)) + 2;
    cells_.assign(static_cast<size_t>(width_ * height_), Cell::Void);
    // Walls stop a walker on the floor and a thrown body over the void alike.
    for (const Rect& r : floors) ForCellsIn(r, [this](size_t k) { cells_[k] = Cell::Floor; });
    for (const Rect& r : obstacles) ForCellsIn(r, [this](size_t k) { cells_[k] = Cell::Blocked; });
    MarkGaps();
    // The traps come last: the brink and the gaps are where they are with or without a button.
    ComputeClearance();
    MarkTraps(world);
}

template <class F>
void LevelMap::ForCellsIn(const Rect& r, F f) {
    int i0, j0, i1, j1;
    CellOf({r.x0 + kCell * 0.5f, r.z0 + kCell * 0.5f}, i0, j0);
    CellOf({r.x1 + kCell * 0.5f, r.z1 + kCell * 0.5f}, i1, j1);
    for (int j = std::max(j0, 0); j < std::min(j1, height_); ++j)
        for (int i = std::max(i0, 0); i < std::min(i1, width_); ++i) f(static_cast<size_t>(Index(i, j)));
}

void LevelMap::MarkTraps(World& world) {
    buttons_.clear();
    world.FindAll(buttons_);
    for (Tamber::Button* button : buttons_) {
        triggers_.clear();
        button->object().GetComponents(triggers_);
        for (Collider* c : triggers_) {
            if (!c->isTrigger || !c->isActiveAndEnabled()) continue;
            // The character's root sets the trap off as soon as its box touches the volume.
            const Bounds b = c->bounds();
            const Vec3 lo = b.min(), hi = b.max();
            const Rect r{lo.x - kTrapMargin, lo.z - kTrapMargin, hi.x + kTrapMargin, hi.z + kTrapMargin};
            ForCellsIn(r, [this](size_t k) {
                if (cells_[k] == Cell::Floor) cells_[k] = Cell::Trap;
            });
        }
    }
}

void LevelMap::MarkGaps() {
    // A run of at most two void cells with floor on both sides, along x or along z.
    constexpr int kStride = 2;
    auto floor = [&](int i, int j) { return Inside(i, j) && cells_[static_cast<size_t>(Index(i, j))] == Cell::Floor; };
    std::vector<int> gaps;
    for (int j = 0; j < height_; ++j)
        for (int i = 0; i < width_; ++i) {
            if (cells_[static_cast<size_t>(Index(i, j))] != Cell::Void) continue;
            for (const auto& d : {std::pair{1, 0}, std::pair{0, 1}}) {
                int back = 0, ahead = 0;
                while (back < kStride && !floor(i - d.first * (back + 1), j - d.second * (back + 1)) &&
                       Inside(i - d.first * (back + 1), j - d.second * (back + 1)) &&
                       cells_[static_cast<size_t>(Index(i - d.first * (back + 1), j - d.second * (back + 1)))] ==
                           Cell::Void)
                    ++back;
                while (ahead < kStride && !floor(i + d.first * (ahead + 1), j + d.second * (ahead + 1)) &&
                       Inside(i + d.first * (ahead + 1), j + d.second * (ahead + 1)) &&
                       cells_[static_cast<size_t>(Index(i + d.first * (ahead + 1), j + d.second * (ahead + 1)))] ==
                           Cell::Void)
                    ++ahead;
                if (back + ahead + 1 <= kStride && floor(i - d.first * (back + 1), j - d.second * (back + 1)) &&
                    floor(i + d.first * (ahead + 1), j + d.second * (ahead + 1))) {
                    gaps.push_back(Index(i, j));
                    break;
                }
            }
        }
    for (int k : gaps) cells_[static_cast<size_t>(k)] = Cell::Gap;
}

void LevelMap::ComputeClearance() {
    const size_t n = cells_.size();
    clearance_.assign(n, 255);
    std::vector<int>& queue = heap_;
    queue.clear();
    for (size_t k = 0; k < n; ++k)
        if (cells_[k] == Cell::Void || cells_[k] == Cell::Gap) {
            clearance_[k] = 0;
            queue.push_back(static_cast<int>(k));
        }
    for (size_t head = 0; head < queue.size(); ++head) {
        const int k = queue[head];
        const int i = k % width_, j = k / width_;
        for (const auto& d : kDirections) {
            const int a = i + d[0], b = j + d[1];
            if (!Inside(a, b)) continue;
            const int m = Index(a, b);
            if (clearance_[static_cast<size_t>(m)] != 255) continue;
            clearance_[static_cast<size_t>(m)] =
                static_cast<uint8_t>(std::min(254, clearance_[static_cast<size_t>(k)] + 1));
            queue.push_back(m);
        }
    }
}

LevelMap::Cell LevelMap::At(Vec2 xz) const {
    int i, j;
    CellOf(xz, i, j);
    return Inside(i, j) ? cells_[static_cast<size_t>(Index(i, j))] : Cell::Void;
}

bool LevelMap::Standable(Vec2 xz, int clearance) const {
    int i, j;
    CellOf(xz, i, j);
    if (!Inside(i, j)) return false;
    const size_t k = static_cast<size_t>(Index(i, j));
    return cells_[k] == Cell::Floor && clearance_[k] >= clearance;
}

float LevelMap::StepCost(int index, bool squeeze) const {
    const size_t k = static_cast<size_t>(index);
    // An obstacle grows by a margin that may close a narrow way through: squeezing through is
    // the last resort of all.
    if (squeeze && cells_[k] == Cell::Blocked) return 100;
    // A gap is crossed at a run, only where there is no way round; so is a trap button, dearer
    // than any walk round it, even along the brink.
    if (cells_[k] == Cell::Gap) return 30;
    if (cells_[k] == Cell::Trap) return 60;
    if (cells_[k] != Cell::Floor) return -1;
    // Keep off the brink: the cell next to the void only as a last resort, the next ones dearer.
    switch (clearance_[k]) {
        case 0:
        case 1:
            return 40;
        case 2:
            return 4;
        case 3:
            return 1.5f;
        default:
            return 1;
    }
}

int LevelMap::NearestWalkable(int i, int j) const {
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    for (int r = 0; r <= 8 && best < 0; ++r)
        for (int b = j - r; b <= j + r; ++b)
            for (int a = i - r; a <= i + r; ++a) {
                if (!Inside(a, b) || StepCost(Index(a, b)) < 0) continue;
                const float d = static_cast<float>((a - i) * (a - i) + (b - j) * (b - j));
                if (d < bestDistance) bestDistance = d, best = Index(a, b);
            }
    return best;
}

template <class Goal>
int LevelMap::Search(Vec2 from, Goal goal, bool squeeze) {
    cost_.clear();  // nothing reached, whatever the reason of a failure
    if (cells_.empty()) return -1;
    int i, j;
    CellOf(from, i, j);
    const int start =
        Inside(i, j) && cells_[static_cast<size_t>(Index(i, j))] == Cell::Floor ? Index(i, j) : NearestWalkable(i, j);
    if (start < 0) return -1;
    const size_t n = cells_.size();
    cost_.assign(n, std::numeric_limits<float>::max());
    from_.assign(n, -1);
    heap_.clear();
    auto later = [this](int a, int b) {
        return cost_[static_cast<size_t>(a)] > cost_[static_cast<size_t>(b)] ||
               (cost_[static_cast<size_t>(a)] == cost_[static_cast<size_t>(b)] && a > b);
    };
    cost_[static_cast<size_t>(start)] = 0;
    heap_.push_back(start);
    // A cell may sit in the heap more than once; its later entries find nothing cheaper.
    while (!heap_.empty()) {
        std::pop_heap(heap_.begin(), heap_.end(), later);
        const int k = heap_.back();
        heap_.pop_back();
        if (goal(k)) return k;
        const int a = k % width_, b = k / width_;
        const float here = cost_[static_cast<size_t>(k)];
        for (const auto& d : kDirections) {
            const int x = a + d[0], y = b + d[1];
            if (!Inside(x, y)) continue;
            const int m = Index(x, y);
            const float step = StepCost(m, squeeze);
            if (step < 0) continue;
            // No corner cutting past a blocked or void cell.
            if (d[0] != 0 && d[1] != 0 &&
                (StepCost(Index(a + d[0], b), squeeze) < 0 || StepCost(Index(a, b + d[1]), squeeze) < 0))
                continue;
            const float c = here + step * ((d[0] != 0 && d[1] != 0) ? 1.4142f : 1.0f);
            if (c < cost_[static_cast<size_t>(m)]) {
                cost_[static_cast<size_t>(m)] = c;
                from_[static_cast<size_t>(m)] = k;
                heap_.push_back(m);
                std::push_heap(heap_.begin(), heap_.end(), later);
            }
        }
    }
    return -1;
}

void LevelMap::TracePath(int goal, std::vector<Vec2>& out) const {
    out.clear();
    for (int k = goal; k >= 0; k = from_[static_cast<size_t>(k)]) out.push_back(Centre(k % width_, k / width_));
    std::reverse(out.begin(), out.end());
}

bool LevelMap::FindPath(Vec2 from, Vec2 to, std::vector<Vec2>& out, bool orClosest) {
    if (cells_.empty()) return false;
    int i, j;
    CellOf(to, i, j);
    const int target = NearestWalkable(i, j);
    if (target < 0) return false;
    auto goal = [target](int k) { return k == target; };
    int found = Search(from, goal);
    if (found < 0 && orClosest) {
        found = Search(from, goal, true);
        if (found < 0) found = ClosestReached(target);
    }
    if (found < 0) return false;
    TracePath(found, out);
    if (found == target && At(to) == Cell::Floor) out.back() = to;
    return true;
}

int LevelMap::ClosestReached(int target) const {
    // A search that did not find its goal has reached every cell it can.
    const int ti = target % width_, tj = target / width_;
    int best = -1, bestDistance = 0;
    for (size_t k = 0; k < cost_.size(); ++k) {
        // Squeezing only passes an obstacle: the way ends on open floor.
        if (cost_[k] == std::numeric_limits<float>::max() || cells_[k] == Cell::Blocked) continue;
        const int di = static_cast<int>(k) % width_ - ti, dj = static_cast<int>(k) / width_ - tj;
        const int d = di * di + dj * dj;
        if (best < 0 || d < bestDistance || (d == bestDistance && cost_[k] < cost_[static_cast<size_t>(best)]))
            best = static_cast<int>(k), bestDistance = d;
    }
    return best;
}

bool LevelMap::NearestOpenEdge(Vec2 from, Edge& edge, float depth) {
    const int run = static_cast<int>(std::ceil(depth / kCell));
    // How far inside the brink the thrower stands.
    constexpr int kStandBack = 2;
    int outward = -1;
    int standCell = -1;
    auto isEdge = [&](int k) {
        const size_t kk = static_cast<size_t>(k);
        if (cells_[kk] != Cell::Floor || clearance_[kk] != 1) return false;
        const int a = k % width_, b = k / width_;
        // Straight out along an axis: every cell void for `run` cells.
        for (int d = 0; d < 4; ++d) {
            const int dx = kDirections[d][0], dy = kDirections[d][1];
            bool open = true;
            for (int s = 1; s <= run && open; ++s) {
                const int x = a + dx * s, y = b + dy * s;
                open = !Inside(x, y) || cells_[static_cast<size_t>(Index(x, y))] == Cell::Void;
            }
            if (!open) continue;
            // Room to stand behind the brink, facing out.
            const int sx = a - dx * kStandBack, sy = b - dy * kStandBack;
            if (!Inside(sx, sy)) continue;
            const int s = Index(sx, sy);
            if (cells_[static_cast<size_t>(s)] != Cell::Floor || clearance_[static_cast<size_t>(s)] < 2) continue;
            outward = d;
            standCell = s;
            return true;
        }
        return false;
    };
    const int found = Search(from, isEdge);
    if (found < 0) return false;
    edge.brink = Centre(found % width_, found / width_);
    edge.stand = Centre(standCell % width_, standCell / width_);
    edge.out = {static_cast<float>(kDirections[outward][0]), static_cast<float>(kDirections[outward][1])};
    return true;
}

bool LevelMap::GapAhead(Vec2 from, const std::vector<Vec2>& path, float reach) const {
    for (const Vec2& p : path) {
        if (Vec2::Distance(from, p) > reach) break;
        if (At(p) == Cell::Gap) return true;
    }
    return false;
}

template <class Ok>
bool LevelMap::AlongLine(Vec2 a, Vec2 b, Ok ok) const {
    const float length = Vec2::Distance(a, b);
    const int steps = std::max(1, static_cast<int>(std::ceil(length / (kCell * 0.5f))));
    for (int s = 1; s <= steps; ++s) {
        const float t = static_cast<float>(s) / static_cast<float>(steps);
        if (!ok(a + (b - a) * t)) return false;
    }
    return true;
}

bool LevelMap::ClearLine(Vec2 a, Vec2 b, int clearance) const {
    return AlongLine(a, b, [&](Vec2 q) { return Standable(q, clearance); });
}

Vec2 LevelMap::LookAhead(Vec2 from, const std::vector<Vec2>& path, float reach) const {
    Vec2 best = path.empty() ? from : path.front();
    for (size_t n = 0; n < path.size(); ++n) {
        if (Vec2::Distance(from, path[n]) > reach) break;
        // The path keeps off the brink and the traps; the straight line to a point of it need
        // only stay on the floor, or on the trap cells that the path crosses up to that point
        // (it starts on one, or there is no way round).
        auto onPath = [&](Vec2 q) {
            int i, j, a, b;
            CellOf(q, i, j);
            for (size_t m = 0; m <= n; ++m) {
                CellOf(path[m], a, b);
                if (a == i && b == j) return true;
            }
            return false;
        };
        if (!AlongLine(from, path[n], [&](Vec2 q) {
                return Standable(q, 1) || ((At(q) == Cell::Trap || At(q) == Cell::Blocked) && onPath(q));
            }))
            break;
        best = path[n];
    }
    return best;
}
