"""Throwable props and chests as data: the prop templates (different sizes and weights), the
chest with its lid that pays out coins, where each board template places them, and the
records of the level bonuses offered before a level. Called from gen.py; writes under ASSETS."""

# name: (mass kg, what it looks like). throwForce is mass x THROW_SPEED: every prop leaves the
# hand at about the same speed, whatever it weighs.
THROW_SPEED = 9.0
GRABABLE = 20


def _puff(name, size):
    """A burst of dust, played by the prop's event lists (a throw's whoosh, a grab's lift-off)."""
    return {"name": name, "components": [
        {"type": "ParticleSystem", "playOnAwake": False, "looping": False, "duration": 0.2,
         "bursts": [[0, 12]], "startLifetime": 0.45, "startSpeed": 2.2, "startSize": 0.35 * size,
         "endSize": 0.9 * size, "spreadAngle": 180, "drag": 3, "startColor": [0.95, 0.92, 0.85, 0.8],
         "sprite": "dust"}]}


def _prop(g, name, mass, size, meshes, center=(0, 0, 0)):
    """A prop: its own rigid body and box collider on the layer named "Grabable"; its grab and
    its throw each puff a little dust."""
    scale = max(size)
    root = g.obj(name, layer=GRABABLE, comps=[
        {"type": "ThrowableObject", "throwForce": round(mass * THROW_SPEED, 2),
         "onGrab": [{"target": {"ref": "GrabPuff"}, "method": "Play"}],
         "onThrow": [{"target": {"ref": "ThrowPuff"}, "method": "Play"}]},
        {"type": "Rigidbody", "mass": mass, "drag": 0.05, "angularDrag": 0.3},
        g.box_collider(size, center if center != (0, 0, 0) else None)] + meshes,
        children=[_puff("GrabPuff", scale), _puff("ThrowPuff", scale)])
    g.write("templates/props/" + name, {"root": root})


def crate(g):
    s = 0.8
    bands = [g.part("box", (s + 0.02, 0.1, s + 0.02), (0, y, 0)) for y in (-0.3, 0.3)]
    bands += [g.part("box", (0.1, s + 0.02, s + 0.02), (x, 0, 0)) for x in (-0.3, 0.3)]
    _prop(g, "crate", 4.0, (s, s, s), [g.mesh("crate", "box", (s, s, s)), g.parts_mesh("crate_dark", bands)])


def small_box(g):
    s = 0.5
    _prop(g, "box", 1.5, (s, s, s), [g.mesh("parcel", "box", (s, s, s)),
                                     g.parts_mesh("parcel_tape", [g.part("box", (0.12, s + 0.01, s + 0.01))])])


def barrel(g):
    d, h = 0.7, 0.9
    hoops = [g.part("cylinder", (d + 0.04, 0.07, d + 0.04), (0, y, 0)) for y in (-0.3, 0.3)]
    _prop(g, "barrel", 5.0, (d * 0.9, h, d * 0.9),
          [g.mesh("barrel", "cylinder", (d, h, d)), g.parts_mesh("barrel_hoop", hoops)])


def chair(g):
    legs = [g.part("box", (0.07, 0.45, 0.07), (x, -0.225, z)) for x in (-0.2, 0.2) for z in (-0.2, 0.2)]
    seat = [g.part("box", (0.5, 0.07, 0.5), (0, 0.03, 0))]
    back = [g.part("box", (0.5, 0.5, 0.07), (0, 0.3, 0.215)), g.part("box", (0.5, 0.08, 0.08), (0, 0.55, 0.215))]
    _prop(g, "chair", 2.0, (0.5, 1.0, 0.5), [g.parts_mesh("chair", legs + seat + back)], center=(0, 0.05, 0))


def chest(g):
    """A chest: a heavy base that stays put and a lid on top, the grabbable part, that pays out
    the coins (40 before the coin bonus) through the base's opening the first time it is taken."""
    w, h, d = 1.1, 0.6, 0.75
    coin = {"asset": "templates/coin"} if g.have("templates/coin") else {"asset": "templates/coin_plain"}
    trim = [g.part("box", (0.12, h + 0.02, d + 0.02), (x, 0, 0)) for x in (-w / 2 + 0.1, w / 2 - 0.1)]
    lid = g.obj("Lid", pos=(0, h / 2 + 0.13, 0), layer=GRABABLE, comps=[
        {"type": "ChestLid", "throwForce": round(2.5 * THROW_SPEED, 2), "coinToSpawn": coin, "numbeOfCoins": 40,
         "chestPosition": {"ref": "CoinPoint"}, "chestParticles": {"ref": "CoinPoint"}},
        {"type": "Rigidbody", "mass": 2.5, "drag": 0.05, "angularDrag": 0.3},
        g.box_collider((w + 0.04, 0.26, d + 0.04)),
        g.mesh("chest", "box", (w + 0.04, 0.26, d + 0.04)),
        g.parts_mesh("chest_gold", [g.part("box", (0.12, 0.28, d + 0.06), (x, 0, 0))
                                    for x in (-w / 2 + 0.1, w / 2 - 0.1)] +
                     [g.part("box", (0.2, 0.16, 0.06), (0, -0.06, -d / 2 - 0.03))])])
    sparkle = {"type": "ParticleSystem", "playOnAwake": False, "looping": False, "duration": 0.6,
               "bursts": [[0, 30], [0.2, 20]], "startLifetime": 0.8, "startSpeed": 4, "startSize": 0.3,
               "spreadAngle": 40, "emitDirection": [0, 1, 0], "gravityModifier": 0.4,
               "startColor": [1, 0.88, 0.35, 1], "sprite": "sparkle"}
    root = g.obj("Chest", comps=[], children=[
        g.obj("Base", pos=(0, h / 2, 0), layer=g.GROUND, comps=[
            g.mesh("chest", "box", (w, h, d)), g.box_collider((w, h, d)), g.parts_mesh("chest_gold", trim)]),
        g.obj("CoinPoint", pos=(0, h + 0.35, 0), comps=[sparkle]),
        lid])
    g.write("templates/props/chest", {"root": root})


KINDS = ("crate", "box", "barrel", "chair", "chest")


def place(kind, i, x, z, heading=0):
    """An instance of a prop template on a board (x, z in the board's frame; on the floor)."""
    if kind not in KINDS:
        raise ValueError("unknown prop " + kind)
    y = {"crate": 0.41, "box": 0.26, "barrel": 0.46, "chair": 0.46, "chest": 0}[kind]
    o = {"template": "templates/props/" + kind, "name": f"{kind.capitalize()}{i}", "position": [x, y, z]}
    if heading:
        o["rotation"] = [0, heading, 0]
    return o


def props(layout):
    """The instances of a board's layout [(kind, x, z[, heading]), …]."""
    return [place(p[0], i, *p[1:]) for i, p in enumerate(layout)]


# ---- the level bonuses ---------------------------------------------------------------------------
BONUSES = [
    ("coin_multiplier", "CoinMultiplier", "COINS x4", "bonus_coins"),
    ("giant", "Giant", "GIANT", "bonus_giant"),
    ("invincibility", "Invincibility", "INVINCIBLE", "bonus_invincible"),
    ("explosions", "Explosions", "EXPLOSIVE THROWS", "bonus_explosions"),
    ("psychic", "Psychic", "PSYCHIC", "bonus_psychic"),
]


def bonus_records(g):
    for name, kind, text, sprite in BONUSES:
        g.write("LevelBonuses/" + name, {"type": "BonusData", "bonusType": kind, "text": text,
                                         "illustrationSprite": sprite})


def write_all(g):
    crate(g)
    small_box(g)
    barrel(g)
    chair(g)
    chest(g)
    bonus_records(g)
