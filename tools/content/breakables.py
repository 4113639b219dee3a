"""Breakables and explosives as templates: the coin box, the gold box a completed board drops,
the explosive crate, the explosive barrel, a clay urn that breaks into shards and spills coins
through its onBreak, and the blast effect with its swelling flash.

Every breakable carries its pieces inside it: slices of the intact shape, each a small rigid
body with its own collider and a Chunk, on an inactive child object until the break. The
pieces sit on the Harmless layer (10), which never breaks a box nor sets off a crate, so
flying debris does not chain breaks by itself.

Template space: metres, y up, the object's origin at its centre."""

PIECE_LAYER = "Harmless"
SOLID_LAYER = "Ground"   # the player's movement root and walking enemies meet it
PAINT = "finish_white"    # a white material that the parts' own colours paint
RED = [0.8, 0.16, 0.13, 1]
GAP = 0.02               # pieces are cut a little smaller than their slice, so they start apart


def _slices(g, size, cuts, material, mass, shades, name="P", shape="box", jitter=None):
    """The intact box of `size` cut `cuts` = (nx, ny, nz) times: one inactive piece per cell,
    each with a mesh of its cell, a box collider, a rigid body of `mass` and a Chunk. Shades
    alternate so that the pieces read as separate planks once they fly."""
    sx, sy, sz = size
    nx, ny, nz = cuts
    cx, cy, cz = sx / nx, sy / ny, sz / nz
    pieces = []
    k = 0
    for ix in range(nx):
        for iy in range(ny):
            for iz in range(nz):
                centre = (-sx / 2 + (ix + 0.5) * cx, -sy / 2 + (iy + 0.5) * cy, -sz / 2 + (iz + 0.5) * cz)
                piece = (cx - GAP, cy - GAP, cz - GAP)
                shade = shades[(ix + iy + iz) % len(shades)]
                pieces.append(g.obj(f"{name}{k}", active=False, pos=centre, layer=PIECE_LAYER, comps=[
                    g.parts_mesh(material, [g.part(shape, piece, color=shade)]),
                    g.box_collider(piece),
                    {"type": "Rigidbody", "mass": mass, "drag": 0.2, "angularDrag": 0.3},
                    {"type": "Chunk"}]))
                k += 1
    return pieces


def _piece_refs(pieces):
    return [{"ref": "Pieces/" + p["name"]} for p in pieces]


def _crate_frame(g, s, color):
    """Edge battens of a wooden crate of side `s`: the twelve edges, a little proud of the faces."""
    t = 0.14
    h = s / 2 - t / 2 + 0.01
    out = []
    for a in (-h, h):
        for b in (-h, h):
            out.append(g.part("box", (s + 0.02, t, t), (0, a, b), color=color))
            out.append(g.part("box", (t, s + 0.02, t), (a, 0, b), color=color))
            out.append(g.part("box", (t, t, s + 0.02), (a, b, 0), color=color))
    return out


def coin_box(g):
    """A wooden crate of 0.9 m full of coins: breaks into 12 planks and spills 2 to 4 coins."""
    s = 0.9
    pieces = _slices(g, (s, s, s), (3, 2, 2), "crate", 0.2,
                     [[1, 1, 1, 1], [0.82, 0.78, 0.72, 1], [0.92, 0.9, 0.86, 1]])
    root = g.obj("CoinBox", layer=SOLID_LAYER, comps=[
        g.parts_mesh("crate", [g.part("box", (s, s, s))] + _crate_frame(g, s, [0.62, 0.42, 0.24, 1]) + [
            g.part("box", (0.34, 0.34, 0.02), (0, 0, -s / 2 - 0.015), color=[1, 0.85, 0.2, 1]),
            g.part("box", (0.34, 0.34, 0.02), (0, 0, s / 2 + 0.015), color=[1, 0.85, 0.2, 1])]),
        g.box_collider((s, s, s)),
        {"type": "Rigidbody", "mass": 3, "drag": 0.5, "angularDrag": 0.5},
        {"type": "BreakableBox", "coinToSpawn": {"asset": "templates/coin"}, "childRBs": _piece_refs(pieces),
         "forceModifier": 0.2, "maxDepenetrationVelocity": 10, "minCoins": 2, "maxCoins": 4}],
        children=[g.obj("Pieces", children=pieces)])
    return {"root": root}


def gold_box(g):
    """The reward a completed board drops over its corridor: a golden box with bands that breaks
    as it lands, into 12 pieces, and spills 5 to 8 coins."""
    s = 1.2
    pieces = _slices(g, (s, s, s), (2, 3, 2), "gold_box", 0.25,
                     [[1, 1, 1, 1], [0.85, 0.72, 0.4, 1]])
    root = g.obj("GoldBox", comps=[
        g.mesh("gold_box", "box", (s, s, s)),
        g.box_collider((s, s, s)),
        {"type": "Rigidbody", "mass": 2},
        {"type": "BreakableBox", "coinToSpawn": {"asset": "templates/coin"}, "childRBs": _piece_refs(pieces),
         "forceModifier": 0.08, "maxDepenetrationVelocity": 10, "minCoins": 5, "maxCoins": 8}],
        children=[g.obj("Bands", comps=[g.parts_mesh("gold_trim", [
            g.part("box", (1.24, 0.18, 1.24), (0, 0.35, 0)),
            g.part("box", (1.24, 0.18, 1.24), (0, -0.35, 0)),
            g.part("box", (0.18, 1.24, 1.24), (0, 0, 0))])]),
            g.obj("Pieces", children=pieces)])
    return {"root": root}


def explosive_crate(g):
    """A red crate with yellow warning bands: a hard knock bursts it into 12 pieces with a blast
    of radius 5 m that throws the enemies and the player around it."""
    s = 1.0
    pieces = _slices(g, (s, s, s), (2, 3, 2), PAINT, 0.06, [RED, [1, 0.84, 0.1, 1], [0.55, 0.12, 0.1, 1]])
    band = [1, 0.84, 0.1, 1]
    dark = [0.22, 0.2, 0.22, 1]
    marks = []
    for face_z in (-s / 2 - 0.012, s / 2 + 0.012):
        marks.append(g.part("box", (s + 0.02, 0.2, 0.02), (0, 0.18, face_z), color=band))
        # An exclamation mark: a bar and a dot, dark on the band and below it.
        marks.append(g.part("box", (0.12, 0.32, 0.03), (0, -0.08, face_z), color=dark))
        marks.append(g.part("box", (0.12, 0.1, 0.03), (0, -0.34, face_z), color=dark))
    for face_x in (-s / 2 - 0.012, s / 2 + 0.012):
        marks.append(g.part("box", (0.02, 0.2, s + 0.02), (face_x, 0.18, 0), color=band))
    # The lid, which the game camera sees most: a yellow warning square with the mark on it.
    top = s / 2 + 0.012
    marks.append(g.part("box", (0.62, 0.02, 0.62), (0, top, 0), color=band))
    marks.append(g.part("box", (0.13, 0.03, 0.3), (0, top + 0.01, 0.08), color=dark))
    marks.append(g.part("box", (0.13, 0.03, 0.1), (0, top + 0.01, -0.17), color=dark))
    root = g.obj("ExplosiveCrate", layer=SOLID_LAYER, comps=[
        g.parts_mesh(PAINT, [g.part("box", (s, s, s), color=RED)] + _crate_frame(g, s, [0.42, 0.08, 0.08, 1]) + marks),
        g.box_collider((s, s, s)),
        {"type": "Rigidbody", "mass": 4, "drag": 0.5, "angularDrag": 0.5},
        {"type": "ExplosiveBox", "childRBs": _piece_refs(pieces), "explosionForce": 0.4, "explosionRadius": 5,
         "particlesToSpawn": {"asset": "templates/fx_explosion"}}],
        children=[g.obj("Pieces", children=pieces)])
    return {"root": root}


def explosive_barrel(g):
    """A red oil barrel, harmless until its first knock arms it (its own FirstCollisionTriggerer
    calls SetupExplosion); from then on the next hard impact sets it off, radius 6 m."""
    d, h = 0.8, 1.1
    ring = [0.3, 0.3, 0.34, 1]
    root = g.obj("ExplosiveBarrel", layer=SOLID_LAYER, comps=[
        g.parts_mesh(PAINT, [
            g.part("cylinder", (d, h, d), color=RED),
            g.part("cylinder", (d + 0.04, 0.07, d + 0.04), (0, h * 0.3, 0), color=ring),
            g.part("cylinder", (d + 0.04, 0.07, d + 0.04), (0, -h * 0.3, 0), color=ring),
            g.part("cylinder", (d * 0.75, 0.02, d * 0.75), (0, h / 2 + 0.005, 0), color=[1, 0.84, 0.1, 1]),
            g.part("cylinder", (0.14, 0.04, 0.14), (d * 0.22, h / 2 + 0.02, 0), color=ring)]),
        g.box_collider((d * 0.9, h, d * 0.9)),
        {"type": "Rigidbody", "mass": 3, "drag": 0.3, "angularDrag": 0.5},
        {"type": "LaunchableExplosiveBarrel", "explosionForce": 0.5, "explosionRadius": 6,
         "particlesToSpawn": {"asset": "templates/fx_explosion"}},
        {"type": "FirstCollisionTriggerer", "minimumTriggerVelocity": 1,
         "onFirstCollision": [{"target": {"ref": "."}, "method": "SetupExplosion"}]}])
    return {"root": root}


def urn(g):
    """A clay urn that only a thrown or falling body breaks (the Grabable and Transit layers),
    into 8 shards of one speed; its onBreak spills 1 to 3 coins from its own spawner."""
    d, h = 0.7, 0.9
    pieces = _slices(g, (d * 0.8, h, d * 0.8), (2, 2, 2), "wood", 0.15,
                     [[1.25, 0.8, 0.55, 1], [1.1, 0.7, 0.5, 1]], name="Shard")
    root = g.obj("Urn", layer=SOLID_LAYER, comps=[
        g.parts_mesh("wood", [
            g.part("sphere", (d, h * 0.8, d), (0, -0.05, 0), color=[1.25, 0.8, 0.55, 1]),
            g.part("cylinder", (d * 0.45, 0.25, d * 0.45), (0, h / 2 - 0.12, 0), color=[1.1, 0.7, 0.5, 1]),
            g.part("cylinder", (d * 0.8, 0.08, d * 0.8), (0, 0.05, 0), color=[0.35, 0.55, 0.85, 1])]),
        g.box_collider((d * 0.8, h, d * 0.8)),
        {"type": "Rigidbody", "mass": 2, "drag": 0.5, "angularDrag": 0.5},
        {"type": "CoinSpawner", "coinToSpawn": {"asset": "templates/coin"}, "minCoins": 1, "maxCoins": 3},
        {"type": "FracturedBreakable", "forceModifier": 3, "minimumBreakingVelocity": 2,
         "maxDepenetrationVelocity": 2, "layersThatCanBreakThis": ["Grabable", "Transit"],
         "childRBs": _piece_refs(pieces),
         "onBreak": [{"target": {"ref": "."}, "component": "CoinSpawner", "method": "SpawnCoins"}]}],
        children=[g.obj("Pieces", children=pieces)])
    return {"root": root}


def fx_explosion(g):
    """The blast of a crate or a barrel: a swelling flash that fades in 0.3 s, a burst of sparks
    and a ring."""
    flash = g.obj("Flash", scale=(0.5, 0.5, 0.5), comps=[
        g.mesh("explosion_flash", "sphere", (1, 1, 1)),
        {"type": "ExplosionFX", "renderer": {"ref": "Flash"}}])
    sparks = {"type": "ParticleSystem", "playOnAwake": True, "looping": False, "duration": 0.3,
              "bursts": [[0, 60]], "startLifetime": 0.7, "startSpeed": 9, "startSize": 0.8, "endSize": 0.2,
              "spreadAngle": 180, "drag": 4, "startColor": [1, 0.6, 0.15, 1], "sprite": "dust",
              "destroyWhenDone": True}
    ring = {"type": "ParticleSystem", "playOnAwake": True, "looping": False, "duration": 0.2, "bursts": [[0, 1]],
            "startLifetime": 0.4, "startSpeed": 0, "startSize": 2, "endSize": 10, "variation": 0,
            "shapeRadius": 0, "startColor": [1, 0.92, 0.7, 1], "sprite": "ring", "destroyWhenDone": True}
    return {"root": g.obj("Explosion", comps=[sparks], children=[flash, g.obj("Ring", comps=[ring])])}


def place(template, name, x, z, y=None, turn=0):
    """A copy of one of these templates standing on the floor at board x, z."""
    height = {"coin_box": 0.45, "explosive_crate": 0.5, "explosive_barrel": 0.55, "urn": 0.45}[template]
    o = {"template": "templates/props/" + template, "name": name,
         "position": [round(x, 3), round(height if y is None else y, 3), round(z, 3)]}
    if turn:
        o["rotation"] = [0, turn, 0]
    return o


def write_breakables(g):
    g.write("templates/props/coin_box", coin_box(g))
    g.write("templates/props/explosive_crate", explosive_crate(g))
    g.write("templates/props/explosive_barrel", explosive_barrel(g))
    g.write("templates/props/urn", urn(g))
    g.write("templates/fx_explosion", fx_explosion(g))
    g.write("templates/gold_box", gold_box(g))
