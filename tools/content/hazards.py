"""Traps and moving hazards as templates: a floor button with a push trap, one with a swing trap,
a pumping piston, a falling tile and an object collector; a test board that holds one of each,
and a test scene (not in the build list) where they run on their own, set off by stand-in
bodies, to be looked at and tested.

Template space is the board's: metres, y up, the floor top at height 0. Push offsets are in
world space, so a trap is placed unrotated."""

# Materials (assets/materials.json) of the hazards: strong, saturated colours that read on a
# phone screen from the game camera's height.
METAL, DARK, STRIPE = "metal", "hazard_dark", "hazard_stripe"

TRIGGER_LAYER = "Level"   # the buttons and tiles feel the player's movement root, as the board activators do
COLLECTOR_LAYER = "Zones"  # the collector, like the death zone, meets loose bodies and the characters' bodies
SOLID_LAYER = "Ground"    # moving parts shove the player's movement root, which meets the ground


def _stripes(g, length, height, depth, axis, n, center=(0, 0, 0)):
    """Yellow bands across a bar of `length` along `axis` ("x" or "z"), slightly proud of it."""
    out = []
    step = length / (2 * n)
    for i in range(n):
        along = -length / 2 + step * (2 * i + 0.5)
        if axis == "x":
            out.append(g.part("box", (step, height + 0.02, depth + 0.02),
                              (center[0] + along, center[1], center[2]), color=[1, 0.82, 0.1, 1]))
        else:
            out.append(g.part("box", (depth + 0.02, height + 0.02, step),
                              (center[0], center[1], center[2] + along), color=[1, 0.82, 0.1, 1]))
    return out


def floor_button(g, cap_path):
    """The button's parts below its own object: a dark base ring with yellow marks and the cap.
    Returns the children and the trigger collider of the button object."""
    base = g.obj("Base", pos=(0, 0.02, 0), comps=[g.parts_mesh(DARK, [
        g.part("cylinder", (1.5, 0.05, 1.5)),
        g.part("cylinder", (1.62, 0.03, 1.62), (0, -0.01, 0), color=[1, 0.82, 0.1, 1])])])
    cap = g.obj(cap_path, pos=(0, 0.1, 0), comps=[g.mesh("button_armed", "cylinder", (1.0, 0.16, 1.0))])
    trigger = g.box_collider((1.2, 0.6, 1.2), (0, 0.3, 0), trigger=True)
    return [base, cap], trigger


def push_trap(g):
    """A floor button and a ram in a housing on its left: stepping on the button shoves the ram
    4.4 m to the right across the button, in 0.5 s."""
    kids, trigger = floor_button(g, "Cap")
    button = g.obj("Button", layer=TRIGGER_LAYER, comps=[
        {"type": "Tamber.Button", "button": {"ref": "Button/Cap"}, "deactivatedMat": "button_used",
         "trapType": "Push", "duration": 0.5, "pusher": {"ref": "Ram"}, "pushMovement": g.V(4.4, 0, 0)},
        trigger], children=kids)
    housing = g.obj("Housing", pos=(-3.25, 0.75, 0), layer=SOLID_LAYER, comps=[
        g.parts_mesh(DARK, [g.part("box", (0.9, 1.5, 2.4)),
                            g.part("box", (0.1, 1.3, 2.1), (0.46, 0, 0), color=[0.2, 0.2, 0.25, 1])]),
        g.box_collider((0.9, 1.5, 2.4))])
    ram = g.obj("Ram", pos=(-2.4, 0.7, 0), layer=SOLID_LAYER, comps=[
        {"type": "Rigidbody", "isKinematic": True, "mass": 50},
        g.box_collider((0.8, 1.2, 2.0)),
        g.parts_mesh(METAL, [g.part("box", (0.8, 1.2, 2.0)),
                             g.part("box", (0.06, 1.24, 2.04), (0.41, 0, 0), color=[0.15, 0.15, 0.18, 1])]
                     + _stripes(g, 2.0, 1.24, 0.08, "z", 4, (0.43, 0, 0)))])
    return {"root": g.obj("PushTrap", children=[button, housing, ram])}


def swing_trap(g):
    """A floor button and a striped arm on a post behind it: stepping on the button swings the
    arm 160 degrees about the post in 0.6 s, sweeping through the button at a quarter turn."""
    kids, trigger = floor_button(g, "Cap")
    button = g.obj("Button", layer=TRIGGER_LAYER, comps=[
        {"type": "Tamber.Button", "button": {"ref": "Button/Cap"}, "deactivatedMat": "button_used",
         "trapType": "Rotate", "duration": 0.6, "pusher": {"ref": "Arm"}, "pushRotation": g.V(0, 160, 0)},
        trigger], children=kids)
    post = g.obj("Post", pos=(0, 0, 2.6), layer=SOLID_LAYER, comps=[
        g.parts_mesh(DARK, [g.part("cylinder", (0.6, 1.5, 0.6), (0, 0.75, 0)),
                            g.part("cylinder", (0.9, 0.2, 0.9), (0, 0.1, 0))]),
        g.box_collider((0.6, 1.5, 0.6), (0, 0.75, 0))])
    arm = g.obj("Arm", pos=(0, 0.75, 2.6), layer=SOLID_LAYER, comps=[
        {"type": "Rigidbody", "isKinematic": True, "mass": 50},
        g.box_collider((3.6, 0.5, 0.5), (2.0, 0, 0)),
        g.parts_mesh(METAL, [g.part("box", (3.6, 0.5, 0.5), (2.0, 0, 0), color=[0.15, 0.15, 0.18, 1]),
                             g.part("cylinder", (0.7, 0.6, 0.7))]
                     + _stripes(g, 3.6, 0.5, 0.5, "x", 5, (2.0, 0, 0)))])
    return {"root": g.obj("SwingTrap", children=[button, post, arm])}


def piston(g):
    """A housing with a plunger that pumps 2.2 m out along +x: out in 0.4 s, back in 1.6 s."""
    housing = g.obj("Housing", pos=(0, 0.7, 0), layer=SOLID_LAYER, comps=[
        g.parts_mesh(DARK, [g.part("box", (1.0, 1.4, 1.8)),
                            g.part("box", (0.12, 1.0, 1.4), (0.5, 0, 0), color=[0.2, 0.2, 0.25, 1])]),
        g.box_collider((1.0, 1.4, 1.8))])
    head = g.obj("Head", pos=(0.5, 0.7, 0), layer=SOLID_LAYER, comps=[
        {"type": "Rigidbody", "isKinematic": True, "mass": 50},
        g.box_collider((0.5, 1.0, 1.4), (0.3, 0, 0)),
        {"type": "Animator", "clip": "Piston", "speed": 1, "frequency": 0.5, "amplitude": g.V(2.2, 0, 0)},
        g.parts_mesh(METAL, [g.part("cylinder", (0.35, 1.2, 0.35), (-0.2, 0, 0), rot=(0, 0, 90)),
                             g.part("box", (0.5, 1.0, 1.4), (0.3, 0, 0)),
                             g.part("box", (0.06, 1.04, 1.44), (0.56, 0, 0), color=[0.15, 0.15, 0.18, 1])]
                     + _stripes(g, 1.44, 1.04, 0.06, "z", 3, (0.58, 0, 0)))])
    return {"root": g.obj("Piston", comps=[{"type": "Piston", "delay": 0, "speed": 1}],
                          children=[housing, head])}


TILE = 2.0  # a falling tile covers 2 x 2 m, the size of a floor checker


def falling_tile(g):
    """A sandy tile with cracks on it, set into a hole of the floor: it rests on a static
    ground collider until a character steps on it, wobbles, then drops."""
    top = g.FLOOR_T / 2
    cracks = [g.part("box", (1.1, 0.02, 0.07), (-0.2, top, 0.3), rot=(0, 25, 0), color=[0.35, 0.25, 0.18, 1]),
              g.part("box", (0.7, 0.02, 0.07), (0.45, top, -0.15), rot=(0, -40, 0), color=[0.35, 0.25, 0.18, 1]),
              g.part("box", (0.6, 0.02, 0.07), (-0.35, top, -0.45), rot=(0, 70, 0), color=[0.35, 0.25, 0.18, 1])]
    tile = g.obj("Tile", pos=(0, -g.FLOOR_T / 2, 0), layer=SOLID_LAYER, comps=[
        {"type": "Rigidbody", "isKinematic": True, "mass": 20},
        dict(g.box_collider((TILE - 0.06, g.FLOOR_T, TILE - 0.06)), enabled=False),
        {"type": "Animator", "clip": "Wobble", "speed": 0, "frequency": 2.5, "angles": g.V(3, 0, 3),
         "amplitude": g.V(0, 0.02, 0)},
        g.parts_mesh("tile_cracked", [g.part("box", (TILE - 0.06, g.FLOOR_T, TILE - 0.06))] + cracks)])
    ground = g.obj("Ground", pos=(0, -g.FLOOR_T / 2, 0), layer=SOLID_LAYER,
                   comps=[g.box_collider((TILE, g.FLOOR_T, TILE))])
    root = g.obj("FallingTile", layer=TRIGGER_LAYER, comps=[
        {"type": "FallingTile", "triggerCollider": {"ref": "."}, "groundCollider": {"ref": "Ground"},
         "tileCollider": {"ref": "Tile"}},
        g.box_collider((TILE - 0.1, 0.6, TILE - 0.1), (0, 0.35, 0), trigger=True)],
        children=[ground, tile])
    return {"root": root}


def collector(g):
    """A glowing grate on the floor over a trigger volume that deletes loose objects (layer
    Default) dropped into it."""
    bars = [g.part("box", (0.12, 0.05, 2.0), (-0.8 + 0.32 * i, 0.03, 0), color=[0.25, 0.25, 0.3, 1])
            for i in range(6)]
    rim = _stripes(g, 2.6, 0.08, 0.2, "x", 5, (0, 0.02, 1.2)) + _stripes(g, 2.6, 0.08, 0.2, "x", 5, (0, 0.02, -1.2))
    grate = g.obj("Grate", pos=(0, 0.01, 0), comps=[
        g.parts_mesh(DARK, [g.part("box", (2.6, 0.05, 0.3), (0, 0, 1.15)), g.part("box", (2.6, 0.05, 0.3), (0, 0, -1.15)),
                            g.part("box", (0.3, 0.05, 2.6), (1.15, 0, 0)), g.part("box", (0.3, 0.05, 2.6), (-1.15, 0, 0))]
                     + bars + rim),
        ])
    glow = g.obj("Glow", pos=(0, 0.005, 0), comps=[g.mesh("collector_glow", "box", (2.0, 0.02, 2.0))])
    root = g.obj("Collector", layer=COLLECTOR_LAYER, comps=[
        {"type": "ObjectCollector", "objectsToDestroyMask": ["Default"]},
        g.box_collider((2.2, 1.2, 2.2), (0, 0.6, 0), trigger=True)], children=[glow, grate])
    return {"root": root}


# ---- clouds ------------------------------------------------------------------------------------
# Every cloud is the same puffy mesh, told apart by its scale and turn, so that all the clouds
# of a level draw together.
CLOUD_PUFFS = [((5.6, 2.2, 4.0), (-3.4, 0, 0.3)), ((7.0, 2.9, 5.0), (0, 0.4, 0)), ((6.2, 2.4, 4.4), (3.3, -0.1, -0.4)),
               ((4.4, 1.8, 3.2), (1.2, 0.2, 1.6))]


def cloud_object(g, name, pos, speed, scale=1.0, turn=0):
    """A drifting cloud at `pos`, moving towards -x at `speed` m/s, wrapping at x -30 to 120."""
    return {"name": name, "position": g.V(*pos), "rotation": g.V(0, turn, 0), "scale": g.V(scale, scale, scale),
            "components": [g.parts_mesh("cloud", [g.part("sphere", s, c) for s, c in CLOUD_PUFFS]),
                           {"type": "Cloud", "moveSpeed": round(speed, 2)}]}


# ---- the test board and scene -------------------------------------------------------------------
# Board space: x 0..14, z -4..10. Row A at z -1: push trap (button at x 4) and swing trap (button
# at x 10); row B at z 4: a piston pumping over the floor and the collector; row C at z 7.5:
# three falling tiles.
W, ZMIN, ZMAX = 14, -4, 10
PUSH_AT, SWING_AT = (4, -1), (10, -1.5)
PISTON_AT, COLLECTOR_AT = (1.0, 3.5), (10, 3.5)
TILES_Z, TILES_X = 7.5, (5, 7, 9)


def test_board(g):
    # The floor around the three tile holes (each 2 x 2 m centred on TILES_X at TILES_Z).
    hz0, hz1 = TILES_Z - TILE / 2, TILES_Z + TILE / 2
    floors = [(0, W, ZMIN, hz0), (0, TILES_X[0] - 1, hz0, hz1), (TILES_X[-1] + 1, W, hz0, hz1), (0, W, hz1, ZMAX)]
    floors += [(TILES_X[i] + 1, TILES_X[i + 1] - 1, hz0, hz1) for i in range(len(TILES_X) - 1)
               if TILES_X[i + 1] - TILES_X[i] > TILE]
    kids = [g.obj("Floor", children=[g.floor_piece(f"Slab{i}", *f) for i, f in enumerate(floors)])]
    kids.append(g.obj("Walls", children=[
        g.solid_box("Back", -0.25, W + 0.25, 0, g.BACK_H, ZMAX - g.WALL_T, ZMAX, "walls")]))
    t = lambda n: "templates/hazards/" + n
    hazards = [
        {"template": t("push_trap"), "name": "PushTrap", "position": g.V(PUSH_AT[0], 0, PUSH_AT[1])},
        {"template": t("swing_trap"), "name": "SwingTrap", "position": g.V(SWING_AT[0], 0, SWING_AT[1])},
        {"template": t("piston"), "name": "Piston", "position": g.V(PISTON_AT[0], 0, PISTON_AT[1])},
        {"template": t("collector"), "name": "Collector", "position": g.V(COLLECTOR_AT[0], 0, COLLECTOR_AT[1])},
    ] + [{"template": t("falling_tile"), "name": f"FallingTile{i}", "position": g.V(x, 0, TILES_Z)}
         for i, x in enumerate(TILES_X)]
    kids.append(g.obj("Hazards", children=hazards))
    return {"root": g.obj("TestBoard", children=kids)}


def _walker(g, name, at, sway, frequency):
    """A stand-in for the player's character: a kinematic capsule tagged "Player" that walks to
    and fro by `sway` metres (an animator's bob), crossing a button or a tile."""
    return g.obj(name, pos=(at[0], 0.05, at[1]), tag="Player", layer="Controller", comps=[
        {"type": "Rigidbody", "isKinematic": True},
        {"type": "CapsuleCollider", "radius": 0.35, "height": 1.7, "center": g.V(0, 0.85, 0)},
        {"type": "Animator", "clip": "Bob", "frequency": frequency, "amplitude": g.V(*sway)},
        g.parts_mesh("player", [g.part("capsule", (0.7, 1.7, 0.7), (0, 0.85, 0)),
                                g.part("sphere", (0.5, 0.5, 0.5), (0, 1.45, 0.2), color=[0.8, 0.9, 1, 1])])])


def _dummy(g, name, at):
    """A stand-in enemy: a simulated capsule tagged "EnemyRoot" that the traps shove about. It is
    grabbable as a prop is (a ThrowableObject), since every collider on the layer Grabable has to
    be found by the grab searches."""
    return g.obj(name, pos=(at[0], 0.05, at[1]), tag="EnemyRoot", layer="Grabable", comps=[
        {"type": "ThrowableObject", "throwForce": 9},
        {"type": "Rigidbody", "mass": 1, "constraints": 80},
        {"type": "CapsuleCollider", "radius": 0.4, "height": 1.7, "center": g.V(0, 0.85, 0)},
        g.mesh("enemy", "capsule", (0.8, 1.7, 0.8), (0, 0.85, 0))])


def _crate(g, name, pos):
    """A loose box on the layer Default, for the collector to delete."""
    return g.obj(name, pos=pos, comps=[{"type": "Rigidbody", "mass": 1}, g.box_collider((0.7, 0.7, 0.7)),
                                       g.mesh("crate", "box", (0.7, 0.7, 0.7))])


def test_scene(g):
    """The test board with stand-ins that set every hazard off by themselves: walkers tagged
    "Player" cross both buttons and the middle tile, dummies stand in the traps' way and on the
    outer tiles, crates drop onto the collector. Load it through a build list that names it."""
    ox = -W / 2  # the board centred under the camera
    at = lambda x, z: (ox + x, z)
    stand_ins = [
        _walker(g, "WalkerPush", at(PUSH_AT[0], PUSH_AT[1] - 1.8), (0, 0, 1.8), 0.2),
        _walker(g, "WalkerSwing", at(SWING_AT[0], SWING_AT[1] - 1.8), (0, 0, 1.8), 0.17),
        _walker(g, "WalkerTile", at(TILES_X[1], TILES_Z - 2.6), (0, 0, 2.6), 0.25),
        _dummy(g, "DummyPush", at(PUSH_AT[0] + 0.9, PUSH_AT[1] + 0.2)),
        _dummy(g, "DummySwing", at(SWING_AT[0] - 0.9, SWING_AT[1] - 0.5)),
        _dummy(g, "DummyPiston", at(PISTON_AT[0] + 2.2, PISTON_AT[1])),
        _dummy(g, "DummyTile", at(TILES_X[0], TILES_Z)),
    ] + [_crate(g, f"Crate{i}", (ox + COLLECTOR_AT[0] + 0.4 * (i - 1), 3 + 2.5 * i, COLLECTOR_AT[1])) for i in range(3)]
    cam_target = (0, 0.5, 2.5)
    import math
    p = math.radians(55)
    dist = 22
    cam = tuple(t - f * dist for t, f in zip(cam_target, (0, -math.sin(p), math.cos(p))))
    objs = [
        {"name": "Camera", "tag": "MainCamera", "position": g.V(*cam), "rotation": [55, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 60, "backgroundColor": [0.62, 0.85, 0.96, 1],
                         "farClipPlane": 200}]},
        {"name": "Sun", "rotation": [55, 35, 0], "components": [
            {"type": "Light", "color": [1, 0.97, 0.92, 1], "intensity": 0.85}]},
        {"template": "templates/hazards/test_board", "name": "TestBoard", "position": g.V(ox, 0, 0)},
        {"name": "StandIns", "children": stand_ins},
        {"name": "CloudsBelow", "children": [
            cloud_object(g, f"Cloud{i}", (-20 + 14 * i, -14, 14 + 6 * (i % 2)), 0.4 + 0.2 * i) for i in range(4)]},
    ]
    settings = {"fog": True, "fogStartDistance": 22, "fogEndDistance": 70, "ambientLight": [0.5, 0.52, 0.58, 1]}
    return {"settings": settings, "objects": objs}


def write_hazards(g):
    g.write("templates/hazards/push_trap", push_trap(g))
    g.write("templates/hazards/swing_trap", swing_trap(g))
    g.write("templates/hazards/piston", piston(g))
    g.write("templates/hazards/falling_tile", falling_tile(g))
    g.write("templates/hazards/collector", collector(g))
    g.write("templates/hazards/test_board", test_board(g))
    g.write("scenes/test_hazards", test_scene(g))
