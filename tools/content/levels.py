"""The boards of the ten numbered levels, each level a character of its own. Level m plays
starting board m - 1 and further board m - 1 of the level manager's lists; the last entry of
each list is reached only by the random draws of later levels and of the endless level, which
draws from every board.

The levels bring in one thing at a time and then mix them:
  1 enemies only          2 coin boxes (and an urn)   3 explosive crates and a barrel
  4 push traps            5 swing traps               6 pistons
  7 falling tiles         8 boxes and explosives with push traps
  9 swing traps, pistons and crates                   10 everything

Traps come from the hazard templates (templates/hazards/); until those have landed, the trap
levels keep their layouts, enemies and breakables without their traps.

Board coordinates: metres, floor top at height 0, x 0..W from the left wall, z from the open
front (towards the camera) to the back wall. Near the side walls, traps keep off the corridor
line (z 1.25, as wide as the opening) at rest: the passage from one board to the next is clear."""

import breakables as bk


def hazards_ready(g):
    return g.have("templates/hazards/push_trap")


def floor_with_holes(W, zmin, zmax, holes):
    """The floor rectangle 0..W x zmin..zmax as slabs around square holes (x0, x1, z0, z1):
    a grid cut at every hole edge, its cells outside the holes merged along x in each row."""
    xs = sorted({0, W} | {h[0] for h in holes} | {h[1] for h in holes})
    zs = sorted({zmin, zmax} | {h[2] for h in holes} | {h[3] for h in holes})
    slabs = []
    for zi in range(len(zs) - 1):
        z0, z1 = zs[zi], zs[zi + 1]
        run = None
        for xi in range(len(xs) - 1):
            x0, x1 = xs[xi], xs[xi + 1]
            cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
            inside = any(h[0] <= cx <= h[1] and h[2] <= cz <= h[3] for h in holes)
            if inside:
                if run:
                    slabs.append((run[0], run[1], z0, z1))
                run = None
            elif run:
                run = (run[0], x1)
            else:
                run = (x0, x1)
        if run:
            slabs.append((run[0], run[1], z0, z1))
    return slabs


def hazard(template, name, x, z, rot=None):
    o = {"template": "templates/hazards/" + template, "name": name, "position": [round(x, 3), 0, round(z, 3)]}
    if rot:
        o["rotation"] = [0, rot, 0]
    return o


class Plan:
    """Props, hazards and floor holes of one board, with the hazards kept only when their
    templates exist."""

    def __init__(self, g):
        self.g, self.ready = g, hazards_ready(g)
        self.props, self.holes = [], []

    def box(self, x, z):
        self.props.append(bk.place("coin_box", f"CoinBox{len(self.props)}", x, z))

    def crate(self, x, z):
        self.props.append(bk.place("explosive_crate", f"ExplosiveCrate{len(self.props)}", x, z))

    def barrel(self, x, z):
        self.props.append(bk.place("explosive_barrel", f"ExplosiveBarrel{len(self.props)}", x, z))

    def urn(self, x, z):
        self.props.append(bk.place("urn", f"Urn{len(self.props)}", x, z))

    def push(self, x, z):
        # The ram sits 2.4 m to the left of the button and shoves 4.4 m to the right.
        if self.ready:
            self.props.append(hazard("push_trap", f"PushTrap{len(self.props)}", x, z))

    def swing(self, x, z):
        # The arm's post stands 2.6 m behind the button; at rest the arm reaches 3.8 m to the
        # right of it, short of the right wall.
        if self.ready:
            self.props.append(hazard("swing_trap", f"SwingTrap{len(self.props)}", x, z))

    def piston(self, x, z):
        # The plunger pumps 2.2 m out to the right of the housing.
        if self.ready:
            self.props.append(hazard("piston", f"Piston{len(self.props)}", x, z))

    def tile(self, x, z):
        # A 2 x 2 m tile set into a hole of the floor.
        if self.ready:
            self.props.append(hazard("falling_tile", f"FallingTile{len(self.props)}", x, z))
            self.holes.append((x - 1, x + 1, z - 1, z + 1))

    def floors(self, W, zmin, zmax, floors=None):
        base = floors if floors is not None else [(0, W, zmin, zmax)]
        if not self.holes:
            return base
        out = []
        for (x0, x1, z0, z1) in base:
            inner = [h for h in self.holes if h[0] >= x0 and h[1] <= x1 and h[2] >= z0 and h[3] <= z1]
            if inner:
                out += [(a + x0, b + x0, c, d) for (a, b, c, d) in
                        floor_with_holes(x1 - x0, z0, z1, [(h[0] - x0, h[1] - x0, h[2], h[3]) for h in inner])]
            else:
                out.append((x0, x1, z0, z1))
        return out


def build_boards(g):
    # ---- starting boards: the player starts at board x = 0.3 W, z = 0 -----------------------------
    # 1: enemies only, the board the recorded tests play.
    W = 11
    g.starting("start_meadow", W, -4, 8, 1, g.full(W, -4, 8),
               [g.block("Crate", 8.0, 5.5, 1.4, 1.4, 1.0, "crate")],
               [(7.5, 1.5), (8.5, -1.5)], (6.0, 10.4, -3.5, 7.0))
    # 2: coin boxes along the back and an urn in a corner.
    W = 12
    p = Plan(g)
    p.box(6.5, 6.0), p.box(7.5, 6.2), p.box(7.0, 5.6), p.box(10.5, -2.5), p.urn(10.8, 6.5)
    g.starting("start_courtyard", W, -5, 8, 2, p.floors(W, -5, 8),
               [g.block("Planter", 3.0, 5.2, 2.4, 1.2, 0.7, "walls"),
                g.obj("Bush", pos=(3.0, 0.7, 5.2), comps=[g.mesh("island_grass", "sphere", (2.0, 0.9, 1.0))])]
               + p.props,
               [(8.0, 2.0), (9.5, -1.0), (7.5, -3.5)], (6.5, 11.4, -4.5, 3.5))
    # 3: a corridor of a board with explosive crates between the enemies.
    W = 10
    p = Plan(g)
    p.crate(6.5, 0.5), p.crate(8.6, 4.8), p.box(8.6, 6.0)
    g.starting("start_narrow", W, -3, 7, 1, p.floors(W, -3, 7),
               [g.block("Step", 4.5, 5.5, 2.0, 1.6, 0.4, "trim")] + p.props,
               [(7.0, 2.0), (8.0, -1.0), (8.0, 4.0)], (5.5, 9.4, -2.5, 6.0))
    # 4: two pillars, and a push trap that shoves whoever steps on it into the hole beside it.
    W = 12
    p = Plan(g)
    p.push(6.5, -1.5)
    hole = [(0, W, 1.0, 8), (0, 8.2, -4, 1.0), (10.8, W, -4, 1.0)] if p.ready else g.full(W, -4, 8)
    g.starting("start_twin_pillars", W, -4, 8, 2, hole,
               [g.pillar("PillarA", 5.5, 4.5), g.pillar("PillarB", 8.5, 4.5)] + p.props,
               [(7.0, 0.5), (9.5, 2.0), (6.0, -3.2), (6.5, 5.5)], (6.5, 11.4, -3.5, 7.0), left_gap=4)
    # 5: the gap board, the floor before its gap swept by a swing trap.
    W = 11
    p = Plan(g)
    p.swing(5.6, 0.0), p.box(9.8, 6.5)
    g.starting("start_gap", W, -4, 8, 1,
               [(0, W, -4, 3.5), (0, 3.5, 3.5, 8), (6.5, W, 3.5, 8)],
               [g.block("Ledge", 5.0, 7.3, 3.0, 0.8, 0.5, "trim")] + p.props,
               [(7.5, 1.0), (8.0, 5.5), (9.5, -2.5)], (6.0, 10.4, -3.5, 3.0))
    # 6: a yard with pistons that pump across the walkway.
    W = 13
    p = Plan(g)
    p.piston(5.0, 3.0), p.piston(5.0, -2.0), p.crate(11.5, 6.2)
    g.starting("start_piston_yard", W, -4, 8, 1, p.floors(W, -4, 8),
               [g.block("Bench", 9.0, 6.5, 3.0, 0.8, 0.5, "trim")] + p.props,
               [(8.5, 0.5), (10.5, 3.5), (10.0, -2.5)], (6.5, 12.4, -3.5, 7.0))
    # 7: a floor of falling tiles between the player and the enemies.
    W = 12
    p = Plan(g)
    for (x, z) in [(6.0, 1.0), (6.0, 3.0), (6.0, -1.0), (8.0, 5.0)]:
        p.tile(x, z)
    g.starting("start_crumbling", W, -4, 8, 2, p.floors(W, -4, 8),
               [g.pillar("Lamp", 3.0, 6.5, 1.8, 0.5)] + p.props,
               [(9.0, 1.0), (10.0, -2.0), (9.5, 4.5)], (7.2, 11.4, -3.5, 7.0))
    # 8: boxes and crates in a cluster, a push trap by the open front.
    W = 12
    p = Plan(g)
    p.box(7.0, 5.5), p.crate(8.0, 5.5), p.box(9.0, 5.5), p.crate(10.0, -2.8), p.push(6.0, -2.8)
    g.starting("start_depot", W, -4, 8, 1, p.floors(W, -4, 8),
               [g.block("Shelf", 3.0, 6.8, 3.0, 0.8, 1.2, "wood")] + p.props,
               [(7.5, 1.5), (9.5, 2.5), (10.0, 0.0)], (6.5, 11.4, -3.5, 7.0))
    # 9: an island start, a swing trap at the bridge and a piston at the back.
    W = 13
    p = Plan(g)
    p.swing(7.5, -1.6), p.piston(7.0, 5.5), p.crate(11.5, -2.5)
    g.starting("start_split", W, -4, 8, 2, [(0, 6, -4, 8), (6, 9, -2.5, 1.5), (9, W, -4, 8), (6, 9, 4.5, 8)],
               p.props, [(10.5, -0.2), (11.0, 4.0), (10.0, -2.5)], (9.3, 12.4, -3.5, 7.0))
    # 10: everything at once on a wide board (13 m: the widest the walking camera shows whole).
    W = 13
    p = Plan(g)
    p.box(11.5, 6.3), p.crate(9.0, 6.3), p.barrel(10.2, -2.8), p.push(6.0, -2.6), p.tile(8.0, 2.0)
    p.piston(3.0, 5.5)
    g.starting("start_gauntlet", W, -4, 8, 1, p.floors(W, -4, 8), p.props,
               [(8.5, -0.5), (10.0, 2.5), (11.2, 0.0), (10.5, 4.5)], (6.8, 12.4, -3.5, 7.0))
    # Reached only by random draws.
    W = 11
    p = Plan(g)
    p.box(8.5, 6.2), p.crate(9.8, -2.5)
    g.starting("start_bonus_yard", W, -4, 8, 1, p.floors(W, -4, 8),
               [g.pillar("Pillar", 6.5, 4.0)] + p.props,
               [(7.5, 1.5), (9.0, -1.0), (8.0, 4.5)], (6.0, 10.4, -3.5, 7.0))

    # ---- further boards (entered through the left opening) ----------------------------------------
    # 1: enemies only.
    g.further("board_open_plaza", 12, -4, 8, 1, 1, g.full(12, -4, 8),
              [g.block("Crate", 6.0, 5.5, 1.4, 1.4, 1.0, "crate")],
              [(6.0, 1.5), (8.5, -1.5), (9.5, 3.5)])
    # 2: a hall of columns with a box behind each.
    p = Plan(g)
    p.box(4.5, 5.6), p.box(7.5, 5.6), p.box(4.5, -2.6), p.box(7.5, -2.6), p.urn(10.8, 6.5)
    g.further("board_columns", 12, -4, 8, 2, 2, g.full(12, -4, 8),
              [g.pillar("PillarA", 4.5, 4.5), g.pillar("PillarB", 7.5, 4.5), g.pillar("PillarC", 4.5, -1.5),
               g.pillar("PillarD", 7.5, -1.5)] + p.props,
              [(6.0, 1.5), (9.5, 4.0), (9.5, -2.5)])
    # 3: a long hall lined with crates and a barrel.
    p = Plan(g)
    p.crate(6.5, 4.8), p.crate(11.0, 0.0), p.barrel(13.5, 5.5), p.box(3.5, 5.8)
    g.further("board_long_hall", 15, -3, 7, 2, 2, g.full(15, -3, 7),
              [g.block("BenchA", 5.0, 5.8, 2.5, 0.8, 0.5, "trim"), g.block("BenchB", 10.0, 5.8, 2.5, 0.8, 0.5, "trim")]
              + p.props,
              [(5.0, 1.0), (8.0, -1.5), (10.5, 2.5), (12.5, -1.0), (12.0, 4.5)])
    # 4: the bridge, with push traps at both ends shoving across its gap.
    p = Plan(g)
    p.push(3.8, 5.5), p.push(3.9, -2.5)
    g.further("board_bridge", 14, -4, 8, 1, 1,
              [(0, 5, -4, 8), (9, 14, -4, 8), (5, 9, -0.25, 2.75)],
              [g.block("RailA", 7.0, -0.55, 4.0, 0.3, 0.35, "trim"), g.block("RailB", 7.0, 3.05, 4.0, 0.3, 0.35, "trim")]
              + p.props,
              [(3.5, 5.0), (11.0, 5.0), (11.5, -1.5)], activator=(0.6, 4.5, -3.5, 7.0))
    # 5: ramparts with two swing traps, the second by the open front, clear of the way out.
    p = Plan(g)
    p.swing(3.5, 0.0), p.swing(7.6, -3.0), p.box(9.5, 6.2)
    g.further("board_ramparts", 12, -5, 8, 2, 1, g.full(12, -5, 8),
              [g.block("WallStub", 6.0, 5.0, 0.6, 4.0, 1.4, "walls")] + p.props,
              [(4.5, -2.0), (8.0, 2.0), (9.5, -3.5), (8.5, 5.0), (4.0, 5.5)])
    # 6: crossroads with pistons pumping across the west arm, beside the way in, and by the east one.
    p = Plan(g)
    p.piston(2.2, -0.5), p.piston(9.5, 2.5), p.crate(6.5, 6.8)
    g.further("board_crossroads", 13, -5, 8, 2, 1,
              [(0, 13, -1.5, 4.0), (4.0, 9.0, -5, -1.5), (4.0, 9.0, 4.0, 8)],
              [g.pillar("Center", 6.5, 1.25, 1.6, 1.2)] + p.props,
              [(6.5, -3.5), (6.5, 6.0), (10.5, 0.0), (3.0, 2.5)], back=False)
    # 7: islands joined by falling tiles on the straight line from the way in to the way out,
    # and by a narrow causeway of firm floor along the open front, the long way round that stays
    # whatever tiles have fallen.
    p = Plan(g)
    p.tile(6.0, 0.0), p.tile(6.0, 2.0), p.tile(8.0, 4.5)
    g.further("board_islands", 14, -4, 8, 1, 2,
              p.floors(14, -4, 8, [(0, 5, -4, 8), (5, 7, -4, -2), (5, 7, -1.0, 3.0), (7, 14, -4, 3.5),
                                   (7, 9, 3.5, 5.5), (9, 14, 3.5, 8)]) if p.ready else
              [(0, 6, -4, 8), (6.8, 14, -4, 3.5), (8.5, 14, 3.5, 8)],
              [g.obj("Tree", pos=(11.5, 0, 6.0), comps=[g.parts_mesh("island_grass", [
                  g.part("cylinder", (0.4, 1.4, 0.4), (0, 0.7, 0), color=[0.55, 0.38, 0.25, 1]),
                  g.part("sphere", (1.8, 1.8, 1.8), (0, 2.0, 0))])])] + p.props,
              [(4.0, 2.0), (9.0, 0.5), (11.5, -2.5), (10.5, 5.5)])
    # 8: a hole in the middle, a push trap at its left edge (in front of the way in) that shoves
    # into it, crates and boxes around it.
    p = Plan(g)
    p.push(3.7, -1.1), p.crate(10.5, 6.2), p.box(2.0, 6.3), p.box(11.5, -3.5), p.crate(6.5, -3.5)
    g.further("board_hole", 13, -5, 8, 1, 2,
              [(0, 13, -5, -1.5), (0, 13, 4.5, 8), (0, 4.0, -1.5, 4.5), (9.0, 13, -1.5, 4.5)], p.props,
              [(5.5, -3.2), (8.0, 6.0), (10.5, 1.0), (11.0, -3.0)])
    # 9: a plaza with a swing trap, a piston and a ring of crates.
    p = Plan(g)
    p.swing(5.0, -1.0), p.piston(1.0, 5.5), p.crate(9.5, 5.8), p.crate(11.0, 2.0), p.barrel(11.0, -2.5)
    g.further("board_arena", 13, -4, 8, 1, 2, p.floors(13, -4, 8),
              [g.pillar("Obelisk", 7.5, 2.0, 2.6, 0.8)] + p.props,
              [(7.0, 4.5), (9.0, -1.5), (10.0, 3.5), (6.0, -2.5)])
    # 10: everything, on a long board with a narrow middle.
    p = Plan(g)
    p.box(3.0, 6.3), p.crate(5.0, 6.3), p.barrel(12.0, 6.0), p.push(14.0, -2.6), p.tile(9.0, 1.0)
    p.swing(5.0, -1.5), p.piston(14.5, 3.5), p.urn(16.5, 6.5)
    g.further("board_finale", 18, -4, 8, 2, 1,
              p.floors(18, -4, 8, [(0, 7, -4, 8), (7, 11, -2, 4), (11, 18, -4, 8)]),
              p.props, [(4.5, 2.0), (9.0, 2.5), (12.5, 0.5), (15.5, -1.5), (16.0, 4.5)],
              activator=(0.6, 4.5, -3.5, 7.0))
    # Reached only by random draws.
    p = Plan(g)
    p.box(6.0, 6.2), p.crate(9.0, -2.8)
    g.further("board_bonus_plaza", 12, -4, 8, 1, 1, p.floors(12, -4, 8),
              [g.block("Planter", 6.0, 4.8, 2.4, 1.2, 0.7, "walls")] + p.props,
              [(6.0, 1.5), (8.5, -1.5), (9.5, 3.5)])
