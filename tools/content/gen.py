#!/usr/bin/env python3
"""Writes the game's level material: board, corridor, ending, enemy and reward templates,
the scenes by build index, the build list. Run from anywhere; writes under ASSETS."""
import json, math, os, random, sys

import coins_ui
import props

ASSETS = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")

# ---- tuning --------------------------------------------------------------------------------
CORRIDOR_Y = -7.0        # hidden corridor height, inside the death zone
CORRIDOR_Z = 1.25        # the reward box lands at z 1.25: every opening is centred there
CORRIDOR_LEN = 2.5
OPEN_W = {1: 3.0, 2: 5.0}  # opening code -> width of the passage, metres
FLOOR_T = 0.6
WALL_H = 1.4
WALL_T = 0.5
BACK_H = 2.2
PLAYER_START = (0.0, 0.0)
GROUND = 8 if os.environ.get("NUMERIC_LAYERS") else "Ground"        # level geometry: the player's movement root collides with it  # world x, z of the player's movement root on board 0

# Hooks for templates owned by others; None until the file exists.
def have(name):
    """Whether another engineer's template has landed (committed), so it can be nested."""
    path = os.path.join(ASSETS, name + ".json")
    if not os.path.exists(path):
        return False
    if os.environ.get("ANY_FILE"):
        return True
    import subprocess
    return subprocess.run(["git", "-C", ASSETS, "ls-files", "--error-unmatch", name + ".json"],
                          capture_output=True).returncode == 0

# ---- JSON writing: objects indented, short number lists on one line -------------------------
def r(v):
    v = round(float(v), 3)
    return int(v) if v == int(v) else v

def dump(o, ind=0):
    sp = "  " * ind
    if isinstance(o, dict):
        if not o:
            return "{}"
        flat = json.dumps(o, separators=(", ", ": "))
        simple = all(not isinstance(v, (dict, list)) or (isinstance(v, list) and all(
            isinstance(x, (int, float)) for x in v)) or (isinstance(v, dict) and len(v) == 1) for v in o.values())
        if simple and len(flat) + len(sp) < 110 and "children" not in o:
            return "{" + ", ".join(f"{json.dumps(k)}: {dump(v, ind + 1)}" for k, v in o.items()) + "}"
        items = [f'{sp}  {json.dumps(k)}: {dump(v, ind + 1)}' for k, v in o.items()]
        return "{\n" + ",\n".join(items) + "\n" + sp + "}"
    if isinstance(o, list):
        if all(isinstance(x, (int, float)) and not isinstance(x, bool) for x in o):
            return "[" + ", ".join(json.dumps(r(x)) for x in o) + "]"
        if all(isinstance(x, str) for x in o) and sum(len(x) for x in o) < 60:
            return "[" + ", ".join(json.dumps(x) for x in o) + "]"
        if not o:
            return "[]"
        items = [sp + "  " + dump(x, ind + 1) for x in o]
        return "[\n" + ",\n".join(items) + "\n" + sp + "]"
    if isinstance(o, float):
        return json.dumps(r(o))
    return json.dumps(o)

def write(rel, obj):
    path = os.path.join(ASSETS, rel + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(dump(obj) + "\n")

# ---- object helpers -------------------------------------------------------------------------
def V(*a):
    return [r(x) for x in a]

def obj(name, pos=None, rot=None, scale=None, comps=None, children=None, **kw):
    o = {"name": name}
    for k, v in kw.items():
        o[k] = v
    if pos is not None:
        o["position"] = V(*pos)
    if rot is not None:
        o["rotation"] = V(*rot)
    if scale is not None:
        o["scale"] = V(*scale)
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o

def mesh(material, shape="box", size=(1, 1, 1), center=None):
    c = {"type": "MeshRenderer", "material": material, "shape": shape, "size": V(*size)}
    if center is not None:
        c["center"] = V(*center)
    return c

def parts_mesh(material, parts):
    return {"type": "MeshRenderer", "material": material, "parts": parts}

def part(shape, size, center=(0, 0, 0), color=None, rot=None):
    p = {"shape": shape, "size": V(*size), "center": V(*center)}
    if rot is not None:
        p["rotation"] = V(*rot)
    if color is not None:
        p["color"] = color
    return p

def box_collider(size, center=None, trigger=False):
    c = {"type": "BoxCollider", "size": V(*size)}
    if center is not None:
        c["center"] = V(*center)
    if trigger:
        c["isTrigger"] = True
    return c

def solid_box(name, x0, x1, y0, y1, z0, z1, material):
    """A static box between the given bounds (world units in the parent's frame)."""
    size = (x1 - x0, y1 - y0, z1 - z0)
    pos = ((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2)
    return obj(name, pos=pos, layer=GROUND, comps=[mesh(material, size=size), box_collider(size)])

def floor_piece(name, x0, x1, z0, z1, material="floor"):
    """A floating floor slab, top at height 0, with a darker rocky underside."""
    w, d = x1 - x0, z1 - z0
    under = obj("Underside", pos=(0, -FLOOR_T / 2 - 0.35, 0),
                comps=[parts_mesh("floor_under", [
                    part("box", (w - 0.3, 0.7, d - 0.3)),
                    part("cone", (min(w, d) * 0.7, 1.6, min(w, d) * 0.7), (0, -1.1, 0), rot=(180, 0, 0))])])
    # Checker tiles of 2 m laid on top, a shade darker, so that movement and distances read.
    tiles = [part("box", (w, FLOOR_T, d))]
    nx, nz = max(1, round(w / 2)), max(1, round(d / 2))
    tw, td = w / nx, d / nz
    for i in range(nx):
        for k in range(nz):
            if (i + k + int(x0 / tw) + int(z0 / td)) % 2 == 0:
                tiles.append(part("box", (tw - 0.08, 0.01, td - 0.08),
                                  (-w / 2 + (i + 0.5) * tw, FLOOR_T / 2 + 0.004, -d / 2 + (k + 0.5) * td),
                                  color=[0.9, 0.88, 0.85, 1]))
    top = obj(name, pos=((x0 + x1) / 2, -FLOOR_T / 2, (z0 + z1) / 2), layer=GROUND,
              comps=[parts_mesh(material, tiles), box_collider((w, FLOOR_T, d))],
              children=[under])
    return top

def wall(name, x0, x1, z0, z1, h=WALL_H):
    return solid_box(name, x0, x1, 0, h, z0, z1, "walls")

def side_wall(prefix, x, zmin, zmax, code, front_gap=0.0):
    """A wall along z at x with the opening of `code` centred on the corridor line."""
    out = []
    z_end = zmin + front_gap
    if code in OPEN_W:
        lo, hi = CORRIDOR_Z - OPEN_W[code] / 2, CORRIDOR_Z + OPEN_W[code] / 2
        if lo - z_end > 0.4:
            out.append(wall(prefix + "Front", x - WALL_T / 2, x + WALL_T / 2, z_end, lo))
        if zmax - hi > 0.4:
            out.append(wall(prefix + "Back", x - WALL_T / 2, x + WALL_T / 2, hi, zmax))
        # Gate posts mark the opening and its kind (wide openings have taller posts).
        ph = 2.0 if code == 2 else 1.7
        for tag, z in (("A", lo), ("B", hi)):
            out.append(obj(prefix + "Post" + tag, pos=(x, 0, z), layer=GROUND,
                           comps=[mesh("trim", "cylinder", (0.7, ph, 0.7), (0, ph / 2, 0)),
                                  box_collider((0.7, ph, 0.7), (0, ph / 2, 0))]))
    elif code == 0:
        out.append(wall(prefix + "Full", x - WALL_T / 2, x + WALL_T / 2, z_end, zmax))
    return out

def pillar(name, x, z, h=2.2, d=0.9):
    return obj(name, pos=(x, 0, z), layer=GROUND, comps=[mesh("walls", "cylinder", (d, h, d), (0, h / 2, 0)),
                                           box_collider((d, h, d), (0, h / 2, 0))])

def block(name, x, z, w, d, h=0.8, material="trim"):
    return solid_box(name, x - w / 2, x + w / 2, 0, h, z - d / 2, z + d / 2, material)

# ---- corridors --------------------------------------------------------------------------------
CORRIDORS = [("c11", 1, 1), ("c22", 2, 2), ("c12", 1, 2), ("c21", 2, 1)]

def corridor_template(name, a, b):
    wa, wb = OPEN_W[a], OPEN_W[b]
    half = CORRIDOR_LEN / 2
    kids = []
    if wa == wb:
        kids.append(obj("Slab", pos=(CORRIDOR_LEN / 2, -0.25, 0), layer=GROUND,
                        comps=[mesh("corridor", size=(CORRIDOR_LEN, 0.5, wa)),
                               box_collider((CORRIDOR_LEN, 0.5, wa))]))
    else:
        kids.append(obj("SlabIn", pos=(half / 2, -0.25, 0), layer=GROUND,
                        comps=[mesh("corridor", size=(half, 0.5, wa)), box_collider((half, 0.5, wa))]))
        kids.append(obj("SlabOut", pos=(half + half / 2, -0.25, 0), layer=GROUND,
                        comps=[mesh("corridor", size=(half, 0.5, wb)), box_collider((half, 0.5, wb))]))
    # A stripe down the middle shows the way.
    kids.append(obj("Stripe", pos=(CORRIDOR_LEN / 2, 0.005, 0),
                    comps=[mesh("corridor_stripe", "box", (CORRIDOR_LEN - 0.2, 0.01, 0.5))]))
    kids.append(obj("Underside", pos=(CORRIDOR_LEN / 2, -0.7, 0),
                    comps=[mesh("floor_under", "box", (CORRIDOR_LEN - 0.2, 0.4, min(wa, wb) - 0.4))]))
    write("templates/corridors/" + name, {"root": obj("Corridor_" + name, children=kids)})

def corridor_instance(code, x, name="Corridor"):
    t = {1: "c11", 2: "c22"}.get(code, "c11")
    return {"template": "templates/corridors/" + t, "name": name, "position": V(x, CORRIDOR_Y, CORRIDOR_Z)}

# ---- enemies ----------------------------------------------------------------------------------
import characters

def enemy_at(i, x, z, heading=270):
    # A mix on every board: every third enemy roams, the others chase.
    return characters.enemy_instance(i, x, z, roaming=(i % 3 == 2), heading=heading)

# ---- boards -------------------------------------------------------------------------------------
def board_template(name, W, zmin, zmax, left, right, floors, extra, enemies, activator, origin=(0, 0, 0),
                   back=True, left_gap=0.0, right_gap=0.0):
    """A room whose floor spans local x 0..W and z zmin..zmax (top at height 0), open towards
    the camera (z min), with its corridor leaving the right edge on the line z = 1.25."""
    kids = []
    floor_root = obj("Floor", children=[floor_piece(f"Slab{i}", *f) for i, f in enumerate(floors)])
    kids.append(floor_root)
    walls = []
    if back:
        walls.append(solid_box("Back", -0.25, W + 0.25, 0, BACK_H, zmax - WALL_T, zmax + 0.0, "walls"))
    walls += side_wall("Left", 0.25, zmin, zmax - WALL_T, left, left_gap)
    walls += side_wall("Right", W - 0.25, zmin, zmax - WALL_T, right, right_gap)
    kids.append(obj("Walls", children=walls))
    extra = list(extra) + props.props(PROP_LAYOUTS.get(name, []))
    if extra:
        kids.append(obj("Props", children=extra))
    ax0, ax1, az0, az1 = activator
    kids.append(obj("Activator", layer=9 if os.environ.get("NUMERIC_LAYERS") else "Level", pos=((ax0 + ax1) / 2, 1.2, (az0 + az1) / 2),
                    comps=[box_collider((ax1 - ax0, 2.4, az1 - az0), trigger=True), {"type": "Activator"}]))
    kids.append(obj("Enemies", children=[enemy_at(i, x, z) for i, (x, z) in enumerate(enemies)]))
    kids.append(corridor_instance(right, W))
    root = obj(name, pos=origin, comps=[{"type": "Board", "leftCorridor": left, "rightCorridor": right,
                                         "corridor": {"ref": "Corridor"}}], children=kids)
    return {"root": root}

def full(W, zmin, zmax):
    return [(0, W, zmin, zmax)]

STARTING = []
BOARDS = []

# What each board offers to throw, in the board's frame: (kind, x, z[, heading]). Chests on
# some boards only, so that boards differ in what they pay. Props stand clear of the traps'
# housings and rams (tools/content/levels.py places those).
PROP_LAYOUTS = {
    "start_meadow": [("box", 5.0, -2.5), ("barrel", 2.0, 4.5), ("chest", 5.5, 5.8)],
    "start_twin_pillars": [("crate", 7.0, 4.5), ("chair", 1.8, -3.0, 30), ("box", 4.0, 3.0)],
    "start_gap": [("barrel", 5.5, -2.5), ("box", 2.0, 5.5), ("crate", 9.0, -2.5)],
    "start_courtyard": [("chest", 2.5, 5.5), ("chair", 5.0, -3.0, -20), ("chair", 6.0, -1.5, 160),
                        ("barrel", 10.5, 5.5)],
    "start_narrow": [("box", 4.5, 4.5), ("box", 5.0, 5.3), ("crate", 6.0, -2.0)],
    "board_open_plaza": [("barrel", 3.0, 5.5), ("barrel", 4.0, 6.2), ("chest", 9.5, 6.3), ("box", 3.5, -2.5)],
    "board_hole": [("crate", 2.0, 5.5), ("crate", 11.5, 5.5), ("chair", 2.5, -3.0)],
    "board_columns": [("barrel", 6.0, 4.5), ("barrel", 6.0, -1.5), ("box", 2.5, -2.5), ("chest", 10.5, 6.5)],
    "board_bridge": [("crate", 4.2, -0.8), ("chair", 12.5, -3.0), ("box", 1.5, 3.0)],
    "board_ramparts": [("barrel", 2.0, 1.0), ("chest", 6.0, -3.5), ("box", 3.0, 3.5)],
    "board_islands": [("crate", 2.0, 5.5), ("box", 8.0, -2.5), ("barrel", 13.0, 6.5)],
    "board_long_hall": [("chair", 5.0, 4.6, 180), ("chair", 10.0, 4.6, 180), ("chest", 7.5, 5.8),
                        ("box", 2.5, -1.5)],
    "board_crossroads": [("barrel", 5.0, -4.0), ("crate", 8.0, 6.8), ("box", 2.5, 3.0)],
}

def starting(name, W, zmin, zmax, right, floors, extra, enemies, activator, left=0, **kw):
    # Board 0 stays where its template puts it: the player's start (world 0, 0) must be floor,
    # and the activator must keep clear of it (the first board starts when play starts).
    ox = -(W * 0.3)
    STARTING.append(name)
    write("templates/boards/" + name, board_template(name, W, zmin, zmax, left, right, floors, extra, enemies,
                                                     activator, origin=(ox, 0, 0), **kw))
    return ox

def further(name, W, zmin, zmax, left, right, floors, extra, enemies, **kw):
    BOARDS.append(name)
    act = kw.pop("activator", (0.6, 4.0, zmin + 0.5, zmax - 1.0))
    write("templates/boards/" + name, board_template(name, W, zmin, zmax, left, right, floors, extra, enemies,
                                                     act, **kw))

def build_boards():
    import levels
    levels.build_boards(sys.modules[__name__])


# ---- ending -------------------------------------------------------------------------------------
LETTER_SHAPES = {
    # strokes as (x, y, w, h) on a 3 x 4 grid cell of 0.3 m
    "F": [(0, 0, 1, 5), (1, 4, 2, 1), (1, 2, 1.5, 1)],
    "I": [(1, 0, 1, 5)],
    "N": [(0, 0, 1, 5), (2, 0, 1, 5), (1, 2, 1, 2)],
    "S": [(0, 4, 3, 1), (0, 2.5, 1, 1.5), (0, 2, 3, 1), (2, 1, 1, 1), (0, 0, 3, 1)],
    "H": [(0, 0, 1, 5), (2, 0, 1, 5), (1, 2, 1, 1)],
}

def letter(i, ch, x):
    u = 0.32
    ps = [part("box", (w * u, h * u, 0.35), ((sx + w / 2 - 1.5) * u, (sy + h / 2) * u, 0))
          for (sx, sy, w, h) in LETTER_SHAPES[ch]]
    shadow = [part("box", (w * u, h * u, 0.2), ((sx + w / 2 - 1.5) * u, (sy + h / 2) * u, 0.2))
              for (sx, sy, w, h) in LETTER_SHAPES[ch]]
    return obj(f"Letter{i}_{ch}", active=False, pos=(x, 0.3, 0),
               comps=[parts_mesh("letter", ps),
                      {"type": "ParticleSystem", "playOnAwake": False, "looping": False, "duration": 0.4,
                       "startLifetime": 0.7, "startSpeed": 4, "startSize": 0.25, "gravityModifier": 0.6,
                       "bursts": [[0, 18]], "spreadAngle": 60},
                      {"type": "Rigidbody", "isKinematic": True, "mass": 0.5},
                      {"type": "BoxCollider", "enabled": False, "size": V(1.0, 1.7, 0.4), "center": V(0, 0.8, 0)}],
               children=[obj("Back", comps=[parts_mesh("letter", shadow)])])

def ending_template():
    W, zmin, zmax = 12, -4, 8
    kids = [obj("Floor", children=[floor_piece("Slab", 0, W, zmin, zmax, "floor_finish")])]
    # The finish strip across the floor: a checker band the player runs over.
    checks = []
    for zi in range(int((zmax - zmin) / 1.0)):
        for xi in range(2):
            if (zi + xi) % 2 == 0:
                checks.append(part("box", (0.6, 0.02, 1.0), (xi * 0.6 - 0.3, 0, zmin + 0.5 + zi)))
    kids.append(obj("FinishStrip", pos=(4.0, 0.01, 0), comps=[
        mesh("finish_white", "box", (1.2, 0.01, zmax - zmin), (0, 0, (zmin + zmax) / 2)),
        ]))
    kids.append(obj("FinishChecks", pos=(4.0, 0.02, 0), comps=[parts_mesh("finish_black", checks)]))
    # Arch over the strip.
    kids.append(obj("Arch", pos=(4.0, 0, 1.25), children=[
        obj("PostA", pos=(0, 0, -3.0), layer=GROUND, comps=[mesh("trim", "cylinder", (0.5, 3.6, 0.5), (0, 1.8, 0)),
                                              box_collider((0.5, 3.6, 0.5), (0, 1.8, 0))]),
        obj("PostB", pos=(0, 0, 3.0), layer=GROUND, comps=[mesh("trim", "cylinder", (0.5, 3.6, 0.5), (0, 1.8, 0)),
                                             box_collider((0.5, 3.6, 0.5), (0, 1.8, 0))]),
        obj("Banner", pos=(0, 3.5, 0), comps=[mesh("finish_white", "box", (0.3, 0.8, 6.5)),
                                              parts_mesh("finish_black", [
                                                  part("box", (0.32, 0.4, 0.8), (0, 0.2 - 0.4 * (k % 2), -2.8 + 0.8 * k))
                                                  for k in range(8)])]),
    ]))
    kids.append(obj("FinishLine", pos=(4.0, 1.5, (zmin + zmax) / 2), layer=coins_ui.LEVEL_LAYER,
                    comps=[box_collider((1.2, 3.0, zmax - zmin), trigger=True)] + coins_ui.finish_zone_components()))
    # The letters pop up behind the line, in the order of the word.
    word = "FINISH"
    letters = [letter(i, ch, -2.5 + i * 1.0) for i, ch in enumerate(word)]
    kids.append(obj("Letters", pos=(8.5, 0, 5.5), comps=[coins_ui.letters_component()], children=letters))
    kids.append(obj("Walls", children=[
        solid_box("Back", -0.25, W + 0.25, 0, BACK_H, zmax - WALL_T, zmax, "walls"),
        solid_box("Right", W - WALL_T, W, 0, WALL_H, zmin, zmax - WALL_T, "walls")]))
    write("templates/Ending", {"root": obj("Ending", children=kids)})

if __name__ == "__main__":
    for n, a, b in CORRIDORS:
        corridor_template(n, a, b)
    characters.write_all(sys.modules[__name__])
    import breakables
    breakables.write_breakables(sys.modules[__name__])
    props.write_all(sys.modules[__name__])
    build_boards()
    ending_template()
    coins_ui.write_templates(sys.modules[__name__])
    import skins
    skins.write_all(sys.modules[__name__])
    import hazards
    hazards.write_hazards(sys.modules[__name__])
    import scenes
    scenes.write_scenes(sys.modules[__name__], STARTING, BOARDS)
