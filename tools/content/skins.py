"""The skins as data: the hats (templates made of meshes in code), their SkinData records under
SkinDatas/, the shop's screen and button templates, the shop's own view of the character, the
skin showcase scene the picture tool photographs, and the SkinSetter the characters carry.
Called from gen.py and scenes.py; writes under ASSETS.

The pictures on the shop's buttons are made by the game itself:
    build/src/boardbrawl --skin-pictures assets/SkinPictures
writes <Name>SS-<time>.png per hat; each record names the newest picture of its hat, so run
gen.py again afterwards (and remove the older pictures)."""
import glob, math, os

import coins_ui

# The head as the characters' body plan has it: its sphere's centre above the Head bone and its
# radius, metres. A hat's own origin is where its rim sits; `offset` puts that on the head.
HEAD_Y = 0.14
HEAD_R = 0.14

RED = [0.92, 0.17, 0.17, 1]
DARK_RED = [0.62, 0.08, 0.08, 1]
WHITE = [0.97, 0.97, 0.97, 1]
BLACK = [0.12, 0.12, 0.15, 1]
GOLD = [1.0, 0.78, 0.12, 1]
ORANGE = [1.0, 0.45, 0.06, 1]
BLUE = [0.2, 0.45, 0.95, 1]
YELLOW = [1.0, 0.86, 0.15, 1]
BROWN = [0.55, 0.33, 0.16, 1]
DARK_BROWN = [0.33, 0.19, 0.09, 1]
STEEL = [0.72, 0.74, 0.8, 1]
BRONZE = [0.86, 0.6, 0.25, 1]
PURPLE = [0.38, 0.24, 0.82, 1]
PINK = [1.0, 0.35, 0.7, 1]
GREEN = [0.2, 0.78, 0.4, 1]


def P(shape, size, center=(0, 0, 0), color=WHITE, rot=None):
    p = {"shape": shape, "size": [round(x, 4) for x in size], "center": [round(x, 4) for x in center], "color": color}
    if rot is not None:
        p["rotation"] = list(rot)
    return p


def cone_radius(base_r, height, y):
    """Radius of a cone standing on y = 0 at height y."""
    return base_r * max(0.0, 1 - y / height)


def ring_on_cone(base_r, height, y, thick, color, y0=0.0):
    r = cone_radius(base_r, height, y) + thick * 0.35
    return P("torus", (2 * r + thick, thick, 2 * r + thick), (0, y0 + y, 0), color)


# ---- the hats -----------------------------------------------------------------------------------
def cap():
    return [P("dome", (0.34, 0.17, 0.34), (0, 0.085, 0), RED),
            P("cylinder", (0.27, 0.024, 0.24), (0, 0.012, 0.17), DARK_RED),
            P("sphere", (0.05, 0.035, 0.05), (0, 0.17, 0), WHITE),
            P("box", (0.1, 0.065, 0.02), (0, 0.085, 0.162), WHITE, rot=(-30, 0, 0))]


def party_cone():
    h, r = 0.38, 0.115
    parts = [P("cone", (2 * r, h, 2 * r), (0, h / 2, 0), PINK)]
    for y in (0.07, 0.17, 0.27):
        parts.append(ring_on_cone(r, h, y, 0.028, YELLOW))
    parts.append(P("sphere", (0.09, 0.09, 0.09), (0, h + 0.02, 0), YELLOW))
    return parts


def chef_hat():
    parts = [P("cylinder", (0.3, 0.11, 0.3), (0, 0.055, 0), WHITE),
             P("sphere", (0.4, 0.24, 0.4), (0, 0.2, 0), WHITE)]
    for i in range(5):
        a = 2 * math.pi * i / 5
        parts.append(P("sphere", (0.17, 0.15, 0.17), (0.12 * math.cos(a), 0.28, 0.12 * math.sin(a)), WHITE))
    parts.append(P("sphere", (0.18, 0.16, 0.18), (0, 0.33, 0), WHITE))
    return parts


def traffic_cone():
    h, r, base = 0.44, 0.14, 0.03
    parts = [P("box", (0.36, base, 0.36), (0, base / 2, 0), BLACK),
             P("cone", (2 * r, h, 2 * r), (0, base + h / 2, 0), ORANGE)]
    for y in (0.13, 0.26):
        parts.append(ring_on_cone(r, h, y, 0.045, WHITE, y0=base))
    return parts


def horns():
    parts = [P("torus", (0.3, 0.04, 0.3), (0, 0.0, 0), DARK_RED)]
    for side in (-1, 1):
        # A devil's horn: a thick root leaning out, bending up and back in to a point.
        parts.append(P("capsule", (0.09, 0.12, 0.09), (side * 0.105, 0.045, 0.02), RED, rot=(0, 0, -side * 30)))
        parts.append(P("capsule", (0.07, 0.1, 0.07), (side * 0.135, 0.115, 0.02), RED, rot=(0, 0, -side * 8)))
        parts.append(P("cone", (0.06, 0.1, 0.06), (side * 0.132, 0.19, 0.02), RED, rot=(0, 0, side * 14)))
    return parts


def cowboy():
    return [P("cylinder", (0.54, 0.022, 0.48), (0, 0.011, 0), BROWN),
            P("torus", (0.56, 0.05, 0.5), (0, 0.03, 0), BROWN),
            P("cylinder", (0.25, 0.15, 0.23), (0, 0.095, 0), BROWN),
            P("dome", (0.25, 0.06, 0.23), (0, 0.2, 0), BROWN),
            P("cylinder", (0.255, 0.04, 0.235), (0, 0.04, 0), DARK_BROWN)]


def propeller():
    return [P("dome", (0.33, 0.17, 0.33), (0, 0.085, 0), BLUE),
            P("torus", (0.34, 0.04, 0.34), (0, 0.01, 0), YELLOW),
            P("box", (0.03, 0.17, 0.335), (0, 0.085, 0), YELLOW, rot=(0, 0, 0)),
            P("cylinder", (0.025, 0.08, 0.025), (0, 0.2, 0), BLACK),
            P("sphere", (0.05, 0.05, 0.05), (0, 0.245, 0), RED),
            P("box", (0.2, 0.012, 0.065), (0.11, 0.245, 0), RED, rot=(12, 0, 0)),
            P("box", (0.2, 0.012, 0.065), (-0.11, 0.245, 0), GREEN, rot=(-12, 0, 0))]


def top_hat():
    return [P("cylinder", (0.42, 0.022, 0.42), (0, 0.011, 0), BLACK),
            P("cylinder", (0.27, 0.32, 0.27), (0, 0.18, 0), BLACK),
            P("cylinder", (0.275, 0.06, 0.275), (0, 0.06, 0), RED)]


def helmet():
    parts = [P("dome", (0.35, 0.2, 0.35), (0, 0.1, 0), BRONZE),
             P("torus", (0.36, 0.03, 0.36), (0, 0.0, 0), BRONZE)]
    # The crest from front to back: a flat half disc standing on the dome.
    parts.append(P("sphere", (0.05, 0.26, 0.42), (0, 0.17, -0.01), RED))
    for side in (-1, 1):
        parts.append(P("box", (0.03, 0.13, 0.1), (side * 0.168, -0.05, 0.04), BRONZE))
    return parts


def wizard():
    h, r = 0.5, 0.15
    parts = [P("cylinder", (0.46, 0.022, 0.46), (0, 0.011, 0), PURPLE),
             P("cone", (2 * r, h, 2 * r), (0, 0.02 + h / 2, 0), PURPLE),
             ring_on_cone(r, h, 0.05, 0.035, YELLOW)]
    # Stars (flattened gold beads) on the front and sides.
    for y, a in ((0.17, 0), (0.29, 45), (0.12, -50), (0.37, 15)):
        rr = cone_radius(r, h, y - 0.02) + 0.004
        x, z = rr * math.sin(math.radians(a)), rr * math.cos(math.radians(a))
        parts.append(P("sphere", (0.06, 0.06, 0.02), (x, y, z), YELLOW, rot=(0, a, 0)))
    return parts


def halo():
    return [P("torus", (0.36, 0.055, 0.36), (0, 0, 0), [1, 0.8, 0.18, 1])]


def crown():
    parts = [P("cylinder", (0.3, 0.1, 0.3), (0, 0.05, 0), GOLD)]
    for i in range(6):
        a = 2 * math.pi * i / 6 + math.pi / 6
        x, z = 0.135 * math.cos(a), 0.135 * math.sin(a)
        parts.append(P("cone", (0.085, 0.12, 0.085), (x, 0.16, z), GOLD))
        parts.append(P("sphere", (0.035, 0.035, 0.035), (x, 0.225, z), WHITE))
    for i, color in enumerate(([0.9, 0.1, 0.2, 1], [0.15, 0.4, 1, 1], [0.1, 0.8, 0.35, 1])):
        a = math.pi / 2 + (i - 1) * 0.7
        parts.append(P("sphere", (0.05, 0.05, 0.03), (0.152 * math.cos(a), 0.05, 0.152 * math.sin(a)), color,
                       rot=(0, 90 - math.degrees(a), 0)))
    return parts


# key, object name, price, parts, offset above the Head bone, rotation, material. In price order:
# a level pays some 60 to 100 coins (four times that with the end-of-level bonus), so the first
# hat comes after a level or two and the crown after a dozen.
HATS = [
    ("cap", "Cap", 150, cap, 0.18, (-8, 0, 0), "skin"),
    ("party_cone", "PartyCone", 200, party_cone, 0.225, (0, 0, 12), "skin"),
    ("chef_hat", "ChefHat", 300, chef_hat, 0.2, (0, 0, 0), "skin"),
    ("traffic_cone", "TrafficCone", 350, traffic_cone, 0.215, (0, 0, 0), "skin"),
    ("horns", "Horns", 400, horns, 0.22, (0, 0, 0), "skin"),
    ("cowboy_hat", "CowboyHat", 450, cowboy, 0.195, (-6, 0, 0), "skin"),
    ("propeller_hat", "PropellerHat", 500, propeller, 0.18, (0, 0, 0), "skin"),
    ("top_hat", "TopHat", 600, top_hat, 0.21, (0, 0, 0), "skin"),
    ("helmet", "Helmet", 750, helmet, 0.13, (0, 0, 0), "skin"),
    ("wizard_hat", "WizardHat", 800, wizard, 0.2, (0, 0, 0), "skin"),
    ("halo", "Halo", 900, halo, 0.4, (0, 0, 0), "skin_glow"),
    ("crown", "Crown", 1000, crown, 0.22, (0, 0, 0), "skin"),
]
# Worn a little larger than life, so a hat reads on a phone screen.
WORN_SCALE = 1.3


def template_name(key):
    return "templates/skins/" + key


def bounds(parts):
    lo, hi = [1e9] * 3, [-1e9] * 3
    for p in parts:
        half = [s / 2 for s in p["size"]]
        if "rotation" in p:
            m = max(half)
            half = [m, m, m]
        for k in range(3):
            lo[k] = min(lo[k], p["center"][k] - half[k])
            hi[k] = max(hi[k], p["center"][k] + half[k])
    return lo, hi


def hat_template(g, key, name, parts, material):
    g.write(template_name(key), {"root": {"name": name, "components": [
        {"type": "MeshRenderer", "material": material, "parts": parts}]}})


def newest_picture(g, name):
    files = sorted(glob.glob(os.path.join(g.ASSETS, "SkinPictures", name + "SS-*.png")))
    return "SkinPictures/" + os.path.basename(files[-1]) if files else None


def skin_record(g, i, key, name, cost, offset_y, rot):
    record = {"type": "SkinData", "identifier": "skin_" + key, "skinTemplate": {"asset": template_name(key)},
              "attachmentPoint": "Head", "offset": [0, offset_y, 0], "rotation": list(rot),
              "scaling": [WORN_SCALE] * 3, "cost": cost}
    picture = newest_picture(g, name)
    record["illustrationSprite"] = {"asset": picture} if picture else None
    g.write(f"SkinDatas/{i + 1:02d}_{key}", record)


# ---- what the characters carry -----------------------------------------------------------------
def skin_setter(head_ref, on_player, chance, fx_ref=None):
    """The SkinSetter of a character whose Head bone is at `head_ref`."""
    c = {"type": "SkinSetter", "chanceToHaveARandomSkin": chance, "isOnPlayer": on_player,
         "attachementPoints": [{"attachmentPoint": "Head", "transform": {"ref": head_ref}}]}
    if fx_ref:
        c["skinChangePS"] = {"ref": fx_ref}
    return c


def skin_change_fx(name="SkinChangeFX", pos=(0, 0.3, 0)):
    """A burst of sparkles around the head when the player's skin changes in the shop."""
    return {"name": name, "position": list(pos), "components": [
        {"type": "ParticleSystem", "playOnAwake": False, "looping": False, "duration": 0.3, "bursts": [[0, 24]],
         "startLifetime": 0.6, "startSpeed": 2.2, "startSize": 0.2, "spreadAngle": 180, "gravityModifier": -0.2,
         "startColor": [1, 0.95, 0.55, 1], "sprite": "sparkle"}]}


# ---- the shop ------------------------------------------------------------------------------------
ACCENT = [0.36, 0.62, 0.96, 1]
INK = [0.18, 0.2, 0.3, 1]


def rt(amin, amax, pivot, size, pos):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax), "pivot": list(pivot),
            "sizeDelta": list(size), "anchoredPosition": list(pos)}


def ui(name, amin, amax, pivot, size, pos, comps=(), children=None, active=True):
    o = {"name": name}
    if not active:
        o["active"] = False
    o["components"] = [rt(amin, amax, pivot, size, pos)] + list(comps)
    if children:
        o["children"] = children
    return o


def image(color, raycast=True):
    c = {"type": "UiImage", "color": color}
    if not raycast:
        c["raycastTarget"] = False
    return c


def text(s, size, color=(1, 1, 1, 1), h="Center"):
    return {"type": "Text", "text": s, "fontSize": size, "color": list(color), "horizontalAlignment": h,
            "verticalAlignment": "Middle"}


def fill(name, comps=(), children=None, margin=(0, 0), pos=(0, 0), active=True):
    return ui(name, (0, 0), (1, 1), (0.5, 0.5), (-margin[0], -margin[1]), pos, comps, children, active)


def glow(size, pos, rays, width, color):
    """A burst of light behind something: `rays` bars through the middle, evenly turned, which
    overlap into a bright centre; its owner spins it."""
    bars = []
    for i in range(rays):
        bar = ui(f"Ray{i}", (0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (size[0], width), (0, 0), [image(color, False)])
        bar["rotation"] = [0, 0, round(180 * i / rays, 3)]
        bars.append(bar)
    return ui("Glow", (0.5, 0.5), (0.5, 0.5), (0.5, 0.5), size, pos, children=bars)


def click(method):
    """A button calling an operation of the shop (on the template's root)."""
    return {"type": "Button", "onClick": [{"target": {"ref": "."}, "component": "SkinsUI", "method": method}]}


def button_template(g):
    bar = 9
    frame = [ui("Top", (0, 1), (1, 1), (0.5, 1), (0, bar), (0, 0), [image(ACCENT, False)]),
             ui("Bottom", (0, 0), (1, 0), (0.5, 0), (0, bar), (0, 0), [image(ACCENT, False)]),
             ui("Left", (0, 0), (0, 1), (0, 0.5), (bar, 0), (0, 0), [image(ACCENT, False)]),
             ui("Right", (1, 0), (1, 1), (1, 0.5), (bar, 0), (0, 0), [image(ACCENT, False)])]
    root = ui("SkinButton", (0, 1), (0, 1), (0.5, 0.5), (230, 230), (0, 0), [
        image([0.87, 0.9, 0.98, 1]),
        {"type": "Button", "onClick": [{"target": {"ref": "."}, "component": "SkinButtonUI", "method": "OnButton"}],
         "pressedColor": [0.85, 0.85, 0.85, 1]},
        {"type": "SkinButtonUI", "costText": {"ref": "Cost"}, "skinIllustration": {"ref": "Illustration"},
         "background": {"ref": "."}, "selectionFrame": {"ref": "Selection"}}], children=[
        ui("Illustration", (0, 0), (1, 1), (0.5, 0.5), (-36, -66), (0, 18), [image([1, 1, 1, 1], False)]),
        ui("Cost", (0, 0), (1, 0), (0.5, 0), (0, 56), (0, 4), [text("", 40, INK)]),
        fill("Selection", children=frame, active=False)])
    g.write("templates/skin_button", {"root": root})


def shop_template(g):
    # In the HUD's top row, in the look of its buttons: a rounded panel with an outlined label.
    face = [coins_ui.image(ACCENT, "rounded", sliced=True, raycast=True, slice_scale=1.2), click("Show")]
    shop_button = ui("ShopButton", (0, 1), (0, 1), (0.5, 0.5), coins_ui.SHOP_BUTTON,
                     (coins_ui.SHOP_BUTTON_X, coins_ui.TOP_ROW_Y), children=[
        glow((coins_ui.SHOP_GLOW, coins_ui.SHOP_GLOW), (0, 0), 6, 40, [1, 0.85, 0.25, 0.5]),
        fill("Face", face, children=[fill("Label", [coins_ui.label("SKINS", 58)], margin=(24, 0))])])
    grid = ui("Grid", (0.5, 1), (0.5, 1), (0.5, 1), (986, 734), (0, -160), [
        {"type": "GridLayoutGroup", "cellSize": [230, 230], "spacing": [22, 22], "constraint": "FixedColumnCount",
         "constraintCount": 4, "childAlignment": "UpperCenter"}])
    actions = ui("Actions", (0.5, 0), (0.5, 0), (0.5, 0.5), (640, 160), (0, 130), children=[
        fill("RandomSkinButton", [image([0.2, 0.75, 0.35, 1]), click("GetRandomSkin")], children=[
            fill("Label", [text("FREE SKIN", 62)], margin=(150, 0), pos=(-60, 0)),
            ui("Ad", (1, 0.5), (1, 0.5), (1, 0.5), (150, 100), (-20, 0), [image([1, 1, 1, 0.25], False)],
               children=[fill("Label", [text("AD", 50)])])]),
        fill("BuyButton", [image([1, 0.55, 0.12, 1]), click("BuySkin")], active=False, children=[
            ui("Label", (0, 0), (0.5, 1), (0, 0.5), (0, 0), (0, 0), [text("BUY", 66)]),
            ui("Price", (0.5, 0), (1, 1), (0, 0.5), (0, 0), (0, 0), [text("", 62)])])])
    sheet = ui("Sheet", (0, 0), (1, 0), (0.5, 0), (0, 1140), (0, 0), [image([0.95, 0.95, 0.99, 1])], children=[
        ui("Header", (0, 1), (1, 1), (0.5, 1), (0, 130), (0, 0), [image(ACCENT, False)], children=[
            fill("Title", [text("SKINS", 80)])]),
        ui("CloseButton", (1, 1), (1, 1), (0.5, 0.5), (100, 100), (-70, -65),
           [image([0.92, 0.3, 0.3, 1]), click("Quit")],
           children=[fill("Label", [text("X", 64)])]),
        grid, actions])
    # Transparent over the whole screen, so that a tap beside the sheet starts nothing.
    panel = fill("Panel", [image([0, 0, 0, 0])], children=[sheet], active=False)
    reward = fill("RewardPanel", [image([0.05, 0.06, 0.12, 0.82])], active=False, children=[
        ui("Title", (0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (1000, 160), (0, 520), [text("NEW SKIN !", 110, YELLOW)]),
        glow((900, 900), (0, 80), 10, 90, [1, 0.85, 0.25, 0.28]),
        ui("Backdrop", (0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (540, 540), (0, 80), [image([0.87, 0.9, 0.98, 1], False)],
           children=[fill("Picture", [image([1, 1, 1, 1], False)], margin=(60, 60))]),
        ui("ClaimButton", (0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (560, 170), (0, -440),
           [image([0.2, 0.75, 0.35, 1]), click("CloseSkinRewardUI")],
           children=[fill("Label", [text("CLAIM", 80)])])])
    shop = {"type": "SkinsUI", "transformToSpawnButtons": {"ref": "Panel/Sheet/Grid"},
            "skinButtonTemplate": {"asset": "templates/skin_button"}, "panel": {"ref": "Panel"},
            "skinRewardUIPanel": {"ref": "RewardPanel"}, "rewardIllustrationBG": {"ref": "RewardPanel/Backdrop"},
            "rewardIllustration": {"ref": "RewardPanel/Backdrop/Picture"}, "rewardGlow": {"ref": "RewardPanel/Glow"},
            "skinsUIButton": {"ref": "ShopButton"}, "skinsUIButtonGlow": {"ref": "ShopButton/Glow"},
            "buyButton": {"ref": "Panel/Sheet/Actions/BuyButton"},
            "randomSkinButton": {"ref": "Panel/Sheet/Actions/RandomSkinButton"},
            "buyButtonText": {"ref": "Panel/Sheet/Actions/BuyButton/Price"}}
    root = {"name": "SkinsUI", "components": [
        coins_ui.canvas(5),
        {"type": "DontDestroy"}, shop], "children": [shop_button, panel, reward]}
    g.write("templates/skins_ui", {"root": root})


# The shop's own view of the character while the game's rig steps back: in front of the player's
# start (the hips at 1 m over the origin, facing +z) and a little to its left, on the side the
# level's sun lights, looking back so that its head and hat stand over the top of the sheet.
def shop_camera():
    yaw, pitch, distance, height, fov = 150, 19, 4.4, 1.9, 40
    a = math.radians(yaw)
    return {"position": [round(-distance * math.sin(a), 3), height, round(-distance * math.cos(a), 3)],
            "pitch": pitch, "yaw": yaw, "fieldOfView": fov}


def main_scene_objects(g):
    """The shop screen and its view, for the main scene."""
    SHOP_CAMERA = shop_camera()
    camera = {"name": "ShopCamera", "position": SHOP_CAMERA["position"],
              "rotation": [SHOP_CAMERA["pitch"], SHOP_CAMERA["yaw"], 0], "components": [
                  {"type": "DontDestroy"},
                  {"type": "VirtualCamera", "priority": 5, "pitch": SHOP_CAMERA["pitch"], "yaw": SHOP_CAMERA["yaw"],
                   "fieldOfView": SHOP_CAMERA["fieldOfView"]}]}
    return [{"template": "templates/skins_ui", "name": "SkinsUI"}, camera]


def manager():
    return {"type": "SkinManager"}


# ---- the showcase the picture tool photographs ---------------------------------------------------
SHOWCASE_FIT = 0.5  # metres of the largest side of every hat in the camera's view


def showcase_scene(g):
    objects, refs = [], []
    for i, (key, name, cost, make, offset_y, rot, material) in enumerate(HATS):
        lo, hi = bounds(make())
        size = max(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2])
        s = SHOWCASE_FIT / size
        centre = [(lo[k] + hi[k]) / 2 * s for k in range(3)]
        objects.append({"name": name, "active": i == 0, "position": [g.r(-c) for c in centre],
                        "scale": [g.r(s)] * 3, "children": [{"template": template_name(key), "name": "Hat"}]})
        refs.append({"ref": "Hats/" + name})
    # Three quarters from the front and a little above; the camera looks at the origin.
    yaw, pitch, dist = 155, 22, 2.2
    py, px = math.radians(pitch), math.radians(yaw)
    pos = [-dist * math.cos(py) * math.sin(px), dist * math.sin(py), -dist * math.cos(py) * math.cos(px)]
    camera = {"name": "ShowcaseCamera", "position": [g.r(x) for x in pos], "rotation": [pitch, yaw, 0],
              "components": [
                  {"type": "Camera", "fieldOfView": 20, "nearClipPlane": 0.1, "farClipPlane": 20,
                   "backgroundColor": [0, 0, 0, 0]},
                  {"type": "SkinScreenshotTaker", "epiShowCase": {"ref": "Hats"}, "UpScale": 4,
                   "AlphaBackground": True}]}
    rig = {"name": "CameraRig", "children": [camera]}
    showcase = {"name": "Hats", "components": [
        {"type": "EpiShowcase", "showcaseObjects": refs, "useObjectRotation": False,
         "rotationObject": {"ref": "CameraRig"}, "rotationSpeed": 0.5}], "children": objects}
    light = {"name": "Light", "rotation": [40, 120, 0],
             "components": [{"type": "Light", "color": [1, 0.98, 0.94, 1], "intensity": 0.9}]}
    g.write("scenes/skin_showcase", {"settings": {"fog": False, "ambientLight": [0.55, 0.55, 0.6, 1]},
                                     "objects": [showcase, rig, light]})


def write_all(g):
    for i, (key, name, cost, make, offset_y, rot, material) in enumerate(HATS):
        hat_template(g, key, name, make(), material)
        skin_record(g, i, key, name, cost, offset_y, rot)
    button_template(g)
    shop_template(g)
    showcase_scene(g)
