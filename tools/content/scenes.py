"""Scenes by build index: loading, main, endless, ten numbered levels."""
import math, os, random

import coins_ui
import skins
import hazards

FOG_SETTINGS = True

WALLS_COLORS = [
    [1.0, 0.48, 0.42, 1],   # coral
    [0.18, 0.77, 0.71, 1],  # teal
    [0.56, 0.49, 0.94, 1],  # violet
    [1.0, 0.72, 0.19, 1],   # sunflower
    [0.35, 0.62, 0.98, 1],  # cornflower
]
FOG_COLORS = [
    [0.62, 0.85, 0.96, 1],  # sky blue, with coral walls
    [1.0, 0.83, 0.71, 1],   # peach, with teal walls
    [0.75, 0.94, 0.85, 1],  # mint, with violet walls
    [0.84, 0.78, 0.96, 1],  # lavender, with sunflower walls
    [1.0, 0.9, 0.75, 1],    # sand, with cornflower walls
]
SUPPORT_PHRASES = ["AWESOME !", "GREAT JOB !", "UNSTOPPABLE !", "WELL PLAYED !", "AMAZING !", "BRAWL MASTER !"]

# VirtualCamera framing: behind and above the player, looking along +z, close enough for the
# characters to read on a phone and wide enough (the narrowest horizontal view) for a whole
# board's width in portrait; the player sits low and left of centre, a sideways dead zone lets
# it cross the board without the view swinging.
CAM_DISTANCE = float(os.environ.get("CAM_DISTANCE", 14))
CAM_PITCH = 55
CAM_HORIZONTAL_FOV = 52
CAM_SCREEN_POSITION = [0.30, 0.30]
CAM_DEAD_ZONE_WIDTH = 0.3


def cam_pose(g, target=(float(os.environ.get("CAM_X", 1.2)), 0.9, 0)):
    p = math.radians(CAM_PITCH)
    fwd = (0, -math.sin(p), math.cos(p))
    return tuple(t - f * CAM_DISTANCE for t, f in zip(target, fwd))


def ui(name, amin, amax, pivot, size, pos, comps=(), children=None, active=True, g=None):
    rt = {"type": "RectTransform", "anchorMin": amin, "anchorMax": amax, "pivot": pivot,
          "sizeDelta": size, "anchoredPosition": pos}
    o = {"name": name}
    if not active:
        o["active"] = False
    o["components"] = [rt] + list(comps)
    if children:
        o["children"] = children
    return o


def loading_scene(g):
    bar_w = 720
    canvas = {"name": "LoadingCanvas", "components": [
        {"type": "Canvas", "scaleMode": "ScaleWithScreenSize", "referenceResolution": [1080, 1920],
         "matchWidthOrHeight": 0.5, "sortingOrder": 100}],
        "children": [
            ui("Background", [0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0],
               [{"type": "UiImage", "color": [0.36, 0.62, 0.96, 1], "raycastTarget": False}]),
            ui("Title", [0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [1000, 220], [0, 260],
               [{"type": "Text", "text": "BOARD BRAWL", "fontSize": 120, "color": [1, 1, 1, 1],
                 "horizontalAlignment": "Center", "verticalAlignment": "Middle"}]),
            ui("LoadingBarBack", [0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [bar_w + 24, 72], [0, -120],
               [{"type": "UiImage", "color": [0.15, 0.25, 0.45, 1], "raycastTarget": False}],
               children=[
                   ui("LoadingBar", [0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [bar_w, 48], [0, 0],
                      [{"type": "UiImage", "color": [1.0, 0.78, 0.2, 1], "raycastTarget": False,
                        "imageType": "Filled", "fillMethod": "Horizontal", "fillOrigin": 0, "fillAmount": 0}])]),
            ui("LoadingText", [0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [800, 80], [0, -220],
               [{"type": "Text", "text": "LOADING...", "fontSize": 48, "color": [1, 1, 1, 0.9],
                 "horizontalAlignment": "Center", "verticalAlignment": "Middle"}]),
        ]}
    # The canvas is a child of the loading object, which keeps itself across the main scene's
    # load: the bar stays on screen until the first level is in, and goes with it.
    loading = {"name": "Loading", "components": [
        {"type": "Loading", "loadingBar": {"ref": "Loading/LoadingCanvas/LoadingBarBack/LoadingBar"},
         "shouldStartOnSpecificLevel": False}], "children": [canvas]}
    # Something to look at for the few frames before the main scene's camera exists.
    cam = {"name": "LoadingCamera", "position": [0, 0, -10],
           "components": [{"type": "Camera", "backgroundColor": [0.36, 0.62, 0.96, 1]}]}
    return {"settings": {}, "objects": [loading, cam]}


def main_scene(g, starting, boards):
    tref = lambda n: {"asset": "templates/" + n}
    level_manager = {
        "type": "LevelManager",
        "levelFlowType": "RandomAtTheEnd",
        "enemies": [tref("enemy")],
        "wallsMaterial": "walls",
        "wallsColors": WALLS_COLORS,
        "fogColors": FOG_COLORS,
        "startingBoards": [tref("boards/" + n) for n in starting],
        "boards": [tref("boards/" + n) for n in boards],
        "corridors": [tref("corridors/" + n) for n in ("c11", "c22", "c12", "c21")],
    }
    managers = {"name": "Managers", "components": [
        {"type": "DontDestroy"},
        {"type": "GameManager", "goldBoxToSpawn": tref("gold_box"), "supportPhrases": SUPPORT_PHRASES},
        # The floating joystick: 270 pixels of drag give full deflection.
        {"type": "InputManager", "maxMagnitude": 270},
        level_manager,
        skins.manager()]}
    if g.have("templates/hud"):
        # The HUD template cannot name the managers of this scene: its two controls are bound here.
        hud = {"template": "templates/hud", "name": "HUD", "overrides": coins_ui.main_scene_hud_overrides()}
    else:
        hud = {"name": "HUD (placeholder until templates/hud)", "components": [{"type": "DontDestroy"}]}
    pos = cam_pose(g)
    rig = {"name": "CameraRig", "tag": "MainCamera", "position": g.V(*pos), "rotation": [CAM_PITCH, 0, 0],
           "components": [
               {"type": "DontDestroy"},
               {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 200,
                "backgroundColor": FOG_COLORS[3]},
               {"type": "CameraBrain", "blendTime": 0.6},
               {"type": "CustomCam", "vCam": {"ref": "PlayerVCam"}, "camera": {"ref": "CameraRig"}}]}
    vcam = {"name": "PlayerVCam", "position": g.V(*pos), "rotation": [CAM_PITCH, 0, 0], "components": [
        {"type": "DontDestroy"},
        {"type": "VirtualCamera", "priority": 10, "cameraDistance": CAM_DISTANCE, "pitch": CAM_PITCH, "yaw": 0,
         "screenPosition": CAM_SCREEN_POSITION, "trackedOffset": [0, 0.9, 0], "damping": [0.25, 0.35, 0.3],
         "fieldOfView": 60, "horizontalFieldOfView": CAM_HORIZONTAL_FOV, "deadZoneWidth": CAM_DEAD_ZONE_WIDTH,
         "noiseAmplitudeGain": 0, "noiseFrequency": 10}]}
    sun = {"name": "Sun", "rotation": [55, 35, 0], "components": [
        {"type": "DontDestroy"}, {"type": "Light", "color": [1, 0.97, 0.92, 1], "intensity": 0.85}]}
    # The bonus offer (coins_ui.py) comes on its own canvas, over the shop's button.
    offer = {"template": "templates/level_bonus_ui", "name": "LevelBonusUI"}
    return {"settings": {}, "objects": [managers, hud, rig, vcam, sun] + skins.main_scene_objects(g) + [offer]}


# ---- level scenery ----------------------------------------------------------------------------------
def island(g, name, pos, size, rng):
    w = size
    grass_h = 0.5
    rocks = [g.part("cone", (w * 0.95, w * 0.9, w * 0.95), (0, -w * 0.45 - grass_h / 2, 0), rot=(180, 0, 0)),
             g.part("sphere", (w * 0.5, w * 0.4, w * 0.5), (w * 0.2, -w * 0.7, w * 0.1))]
    kids = [{"name": "Rock", "components": [g.parts_mesh("island_rock", rocks)]},
            {"name": "Grass", "components": [g.mesh("island_grass", "cylinder", (w, grass_h, w))]}]
    if rng.random() < 0.7:
        tx, tz = rng.uniform(-0.25, 0.25) * w, rng.uniform(-0.25, 0.25) * w
        kids.append({"name": "Tree", "position": g.V(tx, grass_h / 2, tz), "components": [
            g.parts_mesh("island_grass", [
                g.part("cylinder", (0.35, 1.2, 0.35), (0, 0.6, 0), color=[0.55, 0.38, 0.25, 1]),
                g.part("sphere", (1.6, 1.5, 1.6), (0, 1.7, 0), color=[0.8, 1.0, 0.8, 1])])]})
    return {"name": name, "position": g.V(*pos), "rotation": [0, round(rng.uniform(0, 360)), 0], "children": kids}


def cloud(g, name, pos, rng):
    # Drifting towards -x and wrapping from x -30 to 120, slow enough to stay scenery.
    return hazards.cloud_object(g, name, pos, rng.uniform(0.3, 0.9), rng.uniform(0.8, 1.3), round(rng.uniform(0, 360)))


def level_scene(g, number, endless=False):
    rng = random.Random(1000 + number)
    objs = []
    player_path = "PlayerRoot"
    if g.have("templates/player_root") and g.have("templates/body_plan"):
        # The character's own object is the first child of its movement root.
        player_path = "PlayerRoot/Body"
        # The camera follows the character's own object (its template carries the CameraTarget).
        player = {"template": "templates/player_root", "name": "PlayerRoot", "position": [0, 0.05 + 0.95, 0]}
    else:
        player = {"name": "PlayerRoot", "position": [0, 0.05, 0], "tag": "Player",
                  "components": [{"type": "CameraTarget"}]}
    objs.append({"name": "Level", "components": [{"type": "Level", "player": {"ref": player_path}}]})
    objs.append(player)
    tint = [[1, 0.97, 0.92, 1], [1, 0.93, 0.86, 1], [0.95, 0.97, 1, 1]][number % 3]
    objs.append({"name": "Lights", "children": [
        {"name": "LevelSun", "rotation": [55, 35 + 10 * (number % 4), 0],
         "components": [{"type": "Light", "color": tint, "intensity": 0.85}]}]})
    # Falling off any board ends in here: it spans the whole run of boards and the ending.
    objs.append({"name": "DeathZone", "position": [30, -22, 4], "layer": coins_ui.LEVEL_LAYER,
                 "components": [g.box_collider((180, 36, 100), trigger=True)] + coins_ui.death_zone_components()})
    scenery = []
    # Floating islands: behind the boards (the top of a portrait screen) and off to the sides.
    for i in range(7):
        x = -12 + i * 9 + rng.uniform(-2, 2)
        z = rng.uniform(18, 30)
        y = rng.uniform(-7, -2)
        scenery.append(island(g, f"Island{i}", (x, y, z), rng.uniform(3, 6), rng))
    for i in range(3):
        x = -10 + i * 22 + rng.uniform(-3, 3)
        scenery.append(island(g, f"NearIsland{i}", (x, rng.uniform(-12, -9), rng.uniform(-14, -9)), rng.uniform(2.5, 4), rng))
    clouds = []
    # Spread over the band the clouds wrap in (x -30 to 120), denser over the boards.
    for i in range(12):
        x = -28 + i * 8 + rng.uniform(-2, 2)
        clouds.append(cloud(g, f"Cloud{i}", (x, rng.uniform(-34, -26), rng.uniform(-20, 35)), rng))
    objs.append({"name": "Scenery", "children": scenery})
    # Only drawn when the level scene runs without the main scene's camera rig (a developer
    # starting on a level): the rig's camera is tagged MainCamera and takes precedence.
    pose = cam_pose(g)
    objs.append({"name": "PreviewCamera", "position": g.V(*pose), "rotation": [CAM_PITCH, 0, 0],
                 "components": [{"type": "Camera", "backgroundColor": FOG_COLORS[number % len(FOG_COLORS)],
                                 "farClipPlane": 200}]})
    objs.append({"name": "CloudsBelow", "children": clouds})
    settings = {}
    if FOG_SETTINGS:
        settings = {"fog": True, "fogStartDistance": 22, "fogEndDistance": 70, "ambientLight": [0.5, 0.52, 0.58, 1]}
    return {"settings": settings, "objects": objs}


def write_scenes(g, starting, boards):
    g.write("scenes/loading", loading_scene(g))
    g.write("scenes/main", main_scene(g, starting, boards))
    g.write("scenes/level_endless", level_scene(g, 0, endless=True))
    names = ["scenes/loading", "scenes/main", "scenes/level_endless"]
    for n in range(1, 11):
        g.write(f"scenes/level_{n:02d}", level_scene(g, n))
        names.append(f"scenes/level_{n:02d}")
    g.write("build", {"scenes": names})
