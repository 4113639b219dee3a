"""Coins, the finish line, the death zone and the screens: the physical coin and the HUD's
flying coin, the HUD template with its menu widgets, revive offer, game-over panel, level
complete screen, progress meter and frame-rate counter, and the components gen.py and
scenes.py put on the ending, the level scenes and the main scene.

HUD layout: portrait reference 1080 x 1920, scaled so that the whole of it fits on the screen
(by the width on a phone, by the height in a landscape window, where the canvas grows wider and
the corner widgets go to the corners); positions are canvas units from the anchor, y up.

The top row, under the progress meter: the settings and vibration buttons at the left, then the
shop's SKINS button (skins.py, on a canvas of its own drawn over the HUD), the coin counter at the
right.

The bonus offer is a template of its own, on a canvas drawn over the shop's: its dim covers the
SKINS button as it covers the rest of the menu, and takes the taps meant for it, so the shop
cannot open behind the offer. The offer's title stays below the button all the same."""

# ---- palette --------------------------------------------------------------------------------
ORANGE = "#FF8A1E"
GREEN = "#34C759"
NAVY = [0.16, 0.1, 0.32, 0.92]
INK = [0.1, 0.06, 0.2, 0.9]          # outlines and shadows of white numbers and titles
DIM = [0.04, 0.03, 0.1, 0.55]        # full-screen dimming under a screen
METER_BACK = [0.1, 0.06, 0.2, 0.35]
GOLD = "#FFC824"
LEVEL_LAYER = "Zones"                # the level-wide triggers: met by the player's root and body and every enemy


# ---- the top row (canvas units from the top-left corner) ------------------------------------
TOP_ROW_Y = -340
SETTINGS_X, VIBRATION_X = 100, 244
ROUND_BUTTON = 124                   # the settings and vibration discs
SHOP_BUTTON = (230, 124)             # the SKINS button, right of the vibration button
SHOP_BUTTON_X = VIBRATION_X + ROUND_BUTTON // 2 + 24 + SHOP_BUTTON[0] // 2
SHOP_GLOW = 224                      # the spinning glow behind it
SHOP_REACH = 120                     # how far that glow reaches from the row as the button pulses:
                                     # short of the progress meter's bars above


# ---- UI helpers -----------------------------------------------------------------------------
def canvas(sorting_order):
    """A screen's canvas: the portrait reference, fitted whole on any screen."""
    return {"type": "Canvas", "scaleMode": "ScaleWithScreenSize", "referenceResolution": [1080, 1920],
            "screenMatchMode": "Expand", "sortingOrder": sorting_order}


def rect(amin, amax, size, pos, pivot=None):
    c = {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax),
         "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot is not None:
        c["pivot"] = list(pivot)
    return c


CENTRE = ((0.5, 0.5), (0.5, 0.5))
STRETCH = ((0, 0), (1, 1))


def node(name, place, size=(0, 0), pos=(0, 0), comps=(), children=None, active=True, pivot=None):
    amin, amax = place
    o = {"name": name}
    if not active:
        o["active"] = False
    o["components"] = [rect(amin, amax, size, pos, pivot)] + list(comps)
    if children:
        o["children"] = children
    return o


def image(color, sprite=None, sliced=False, raycast=False, slice_scale=None, **kw):
    c = {"type": "UiImage", "color": color, "raycastTarget": raycast}
    if sprite:
        c["sprite"] = sprite
    if sliced:
        c["imageType"] = "Sliced"
    if slice_scale is not None:
        c["sliceScale"] = slice_scale
    c.update(kw)
    return c


def label(text, size, color="#FFFFFF", outline=5, shadow=True, **kw):
    """A label; white ones get an outline and a drop shadow, so they read on a pale sky."""
    c = {"type": "Text", "text": text, "fontSize": size, "color": color}
    if outline:
        c["outlineColor"] = INK
        c["outlineWidth"] = outline
    if shadow:
        c["shadowColor"] = [0.05, 0.03, 0.12, 0.45]
        c["shadowOffset"] = [0, -max(3, size // 16)]
    c.update(kw)
    return c


def call(target, component, method, argument=None):
    b = {"target": {"ref": target}, "component": component, "method": method}
    if argument is not None:
        b["argument"] = argument
    return b


def button(calls=()):
    return {"type": "Button", "onClick": list(calls)}


def big_button(name, pos, size, color, text, calls=(), icon=None, text_ref_name="Label", text_size=84,
               active=True, extra=()):
    """A rounded, tappable button with a label (and an icon on its left)."""
    kids = []
    if icon:
        kids.append(node("Icon", ((0, 0.5), (0, 0.5)), (size[1] * 0.58, size[1] * 0.58), (size[1] * 0.55, 0),
                         [image("#FFFFFF", icon)]))
    shift = size[1] * 0.3 if icon else 0
    kids.append(node(text_ref_name, STRETCH, (-2 * shift - 40, 0), (shift, 0), [label(text, text_size)]))
    kids += list(extra)
    return node(name, CENTRE, size, pos,
                [image(color, "rounded", sliced=True, raycast=True, slice_scale=1.6), button(calls)], kids,
                active=active)


def round_button(name, pos, icon, calls, extra_comps=(), children=()):
    return node(name, ((0, 1), (0, 1)), (ROUND_BUTTON, ROUND_BUTTON), pos,
                [image([0.16, 0.1, 0.32, 0.62], "disc", raycast=True), button(calls)] + list(extra_comps),
                [node("Icon", CENTRE, (80, 80), (0, 0), [image("#FFFFFF", icon)])] + list(children))


def dim(name="Dim", alpha=None):
    color = list(DIM)
    if alpha is not None:
        color[3] = alpha
    # Catches taps so that nothing under a screen is pressed through it.
    return node(name, STRETCH, comps=[image(color, raycast=True)])


# ---- coins ----------------------------------------------------------------------------------
def coin_template(g):
    """The physical coin: a gold disc that hops out of a spill, rolls and cashes in."""
    size = (0.42, 0.08, 0.42)
    root = g.obj("Coin", layer="Harmless", comps=[
        g.mesh("coin", "cylinder", size),
        g.box_collider(size),
        {"type": "Rigidbody", "mass": 0.1, "drag": 0.4, "angularDrag": 0.6},
        {"type": "Coin"},
    ], children=[g.obj("Face", comps=[g.parts_mesh("gold_trim", [
        g.part("cylinder", (0.28, 0.09, 0.28)),
    ])])])
    g.write("templates/coin", {"root": root})


def coin_particle_template(g):
    """The HUD's flying coin: the coin icon, sent to the counter by the HUD."""
    root = node("CoinParticle", CENTRE, (96, 96), (0, 0), [image("#FFFFFF", "coin"), {"type": "CoinParticle"}])
    g.write("templates/coin_particle", {"root": root})


# ---- the HUD ----------------------------------------------------------------------------------
def level_progress():
    """The progress meter at the top: current level, a meter per board, next-level circle."""
    meters = []
    for i in range(4):
        meters.append(node(f"Meter{i}", CENTRE, (0, 0), (0, 0), [image(METER_BACK, "pill", sliced=True)], [
            node("Fill", STRETCH, (-12, -12), (0, 0),
                 [image(ORANGE, "pill", sliced=True, fillSliced=True, fillMethod="Horizontal", fillAmount=0)])]))
    comps = [{"type": "ProgressMeter", "updateAnimationSpeed": 0.2, "progressColor": ORANGE,
              "progressMeters": [{"ref": f"GlobalUI/LevelProgress/Meters/Meter{i}/Fill"} for i in range(4)],
              "nextLevelCircle": {"ref": "GlobalUI/LevelProgress/NextLevelCircle"},
              "currentLevelNumber": {"ref": "GlobalUI/LevelProgress/CurrentLevel/CurrentLevelNumber"},
              "nextLevelNumber": {"ref": "GlobalUI/LevelProgress/NextLevelCircle/NextLevelNumber"}}]
    return node("LevelProgress", ((0.5, 1), (0.5, 1)), (1000, 150), (0, -190), comps, [
        node("CurrentLevel", ((0, 0.5), (0, 0.5)), (136, 136), (78, 0), [image(ORANGE, "disc")],
             [node("CurrentLevelNumber", STRETCH, comps=[label("1", 72)])]),
        node("Meters", CENTRE, (680, 56), (0, 0), [
            {"type": "GridLayoutGroup", "cellSize": [300, 50], "spacing": [24, 0], "constraint": "FixedRowCount",
             "constraintCount": 1, "childAlignment": "MiddleCenter"}], meters),
        node("NextLevelCircle", ((1, 0.5), (1, 0.5)), (136, 136), (-78, 0), [image("#FFFFFF", "disc")],
             [node("NextLevelNumber", STRETCH, comps=[label("2", 72, "#3A3A3A", outline=0, shadow=False)])]),
    ])


def hud_bars():
    """The HUD manager's own completion bars and marker: the progress meter above shows the
    boards, so these are kept for the manager and never shown."""
    bars = [node(f"Bar{i}", ((0, 0.5), (0, 0.5)), (180, 34), (245 + 205 * i, 0), [image(METER_BACK)], [
        node("Fill", STRETCH, comps=[image(ORANGE, imageType="Filled", fillMethod="Horizontal", fillAmount=0)])])
        for i in range(3)]
    return node("LevelBar", ((0.5, 1), (0.5, 1)), (900, 130), (0, -190), active=False, children=[
        node("CurrentLevel", ((0, 0.5), (0, 0.5)), (120, 120), (65, 0), [image(ORANGE)],
             [node("CurrentLevelNumber", STRETCH, comps=[label("1", 66)])]),
        *bars,
        node("NextLevelCircle", ((0, 0.5), (0, 0.5)), (120, 120), (835, 0), [image("#FFFFFF")],
             [node("NextLevelNumber", STRETCH, comps=[label("2", 66, "#3A3A3A", outline=0, shadow=False)])]),
    ])


def coin_counter():
    return node("CoinCounter", ((1, 1), (1, 1)), (310, 104), (-195, TOP_ROW_Y),
                [image([0.1, 0.06, 0.2, 0.4], "pill", sliced=True),
                 {"type": "CoinsUI", "coinsText": {"ref": "GlobalUI/CoinCounter/CoinsText"}}], [
        node("CoinIcon", ((0, 0.5), (0, 0.5)), (100, 100), (52, 0), [image("#FFFFFF", "coin")]),
        node("CoinsText", STRETCH, (-130, 0), (50, 0), [label("0", 66, horizontalAlignment="Left")]),
    ])


def start_button():
    """The start control: the whole screen is the tap area while the level waits; a pulsing
    "TAP TO PLAY" and a tapping hand say so. The settings and vibration buttons sit on it (the
    topmost element takes the tap)."""
    vibration_label = node("Label", CENTRE, (160, 56), (0, -92), [label("ON", 40, outline=4)])
    return node("StartButton", STRETCH, comps=[
        image([0, 0, 0, 0], raycast=True), button(),
        {"type": "ShowOnOpen", "objects": [{"ref": "GlobalUI/StartButton/VibrationButton"}]}], children=[
        node("TapToPlay", CENTRE, (1000, 160), (0, -300), [label("TAP TO PLAY", 108, outline=6),
                                                           {"type": "Pulse", "scale": 1.1, "duration": 0.55}]),
        node("Hand", CENTRE, (170, 170), (40, -470), [image("#FFFFFF", "hand"),
                                                      {"type": "Pulse", "scale": 0.88, "duration": 0.55,
                                                       "rise": 26}]),
        round_button("SettingsButton", (SETTINGS_X, TOP_ROW_Y), "gear",
                     [call("GlobalUI/StartButton/SettingsButton", "SettingsButton", "OnTap")],
                     [{"type": "SettingsButton"}]),
        round_button("VibrationButton", (VIBRATION_X, TOP_ROW_Y), "vibration",
                     [call("GlobalUI/StartButton/VibrationButton", "VibrationsUI", "OnTap")],
                     [{"type": "VibrationsUI", "onText": {"ref": "GlobalUI/StartButton/VibrationButton/Label"}}],
                     [vibration_label]),
    ])


def tutorial():
    return node("Tutorial", ((0.5, 0), (0.5, 0)), (1000, 200), (0, 300),
                [image([0.16, 0.1, 0.32, 0.6], "rounded", sliced=True, slice_scale=1.5)],
                [node("TutorialText", STRETCH, (-60, 0), comps=[label("HOLD AND DRAG TO MOVE", 64, outline=4,
                                                                      wordWrap=True)])])


def escape_ui():
    return node("EscapeUI", CENTRE, (720, 64), (0, -260), active=False, children=[
        node("EscapeMeterBack", STRETCH, comps=[image([0, 0, 0, 0.5], "pill", sliced=True)]),
        node("EscapeMeter", STRETCH, (-12, -12), comps=[
            image("#46D25A", "pill", sliced=True, fillSliced=True, fillMethod="Horizontal", fillAmount=0)]),
    ])


def game_over_ui():
    return node("GameOverUI", STRETCH, active=False, children=[
        node("Panel", CENTRE, (900, 820), (0, 60),
             [image(NAVY, "rounded", sliced=True, slice_scale=2.2)]),
        node("GameOverTitle", CENTRE, (1000, 200), (0, 300), [label("GAME OVER", 130, outline=7)]),
        node("Hint", CENTRE, (860, 90), (0, 150), [label("YOU FELL OFF!", 56, "#FFD7A8", outline=4)]),
        big_button("RestartButton", (0, -160), (640, 200), ORANGE, "RESTART", text_size=88),
    ])


def revive_ui():
    """The revive offer: a countdown ring with the seconds in it and a revive button (an advert)."""
    ring = node("Ring", CENTRE, (460, 460), (0, 140), children=[
        node("Back", STRETCH, comps=[image([1, 1, 1, 0.25], "ring")]),
        node("Fill", STRETCH, comps=[image(GOLD, "ring", imageType="Filled", fillMethod="Radial360",
                                           fillClockwise=False, fillAmount=1)]),
        node("Count", STRETCH, comps=[label("5", 210, outline=8)]),
    ])
    panel = node("RevivePanel", STRETCH, active=False, children=[
        dim(),
        node("Title", CENTRE, (1000, 170), (0, 500), [label("CONTINUE?", 124, outline=7)]),
        ring,
        big_button("ReviveButton", (0, -250), (660, 200), GREEN, "REVIVE", icon="video", text_size=88,
                   calls=[call("ReviveUI", "GetSavedUI", "SeeRewardedAd")]),
    ])
    return node("ReviveUI", STRETCH, comps=[{
        "type": "GetSavedUI", "panel": {"ref": "ReviveUI/RevivePanel"},
        "counterImage": {"ref": "ReviveUI/RevivePanel/Ring/Fill"},
        "counterText": {"ref": "ReviveUI/RevivePanel/Ring/Count"}}], children=[panel])


def level_complete_ui():
    """The level complete screen and the reward panel of a claimed bonus."""
    stars = [node(f"Star{i}", CENTRE, (s, s), (x, y), [image(GOLD, "star")])
             for i, (x, y, s) in enumerate([(-230, 420, 150), (0, 470, 190), (230, 420, 150)])]
    badge = node("Badge", ((1, 1), (1, 1)), (130, 76), (-30, -6),
                 [image("#FF3B30", "pill", sliced=True)], [node("Label", STRETCH, comps=[label("x3", 50, outline=4)])])
    panel = node("LevelCompletePanel", STRETCH, active=False, children=[
        dim(alpha=0.45),
        node("Glow", CENTRE, (1000, 1000), (0, 300), [image([1, 0.86, 0.35, 0.55], "glow")]),
        *stars,
        node("Title", CENTRE, (940, 300), (0, 180), [label("LEVEL COMPLETE!", 124, outline=7, wordWrap=True)]),
        big_button("MultiplyButton", (0, -150), (720, 210), GREEN, "+0<sprite=0>", icon="video",
                   text_ref_name="AdditionText", text_size=92,
                   calls=[call("LevelCompleteUI", "LevelCompleteUI", "WatchAdToMultiply")], extra=[badge]),
        big_button("NextButton", (0, -410), (540, 180), ORANGE, "NEXT", text_size=84,
                   calls=[call("LevelCompleteUI", "LevelCompleteUI", "Next")]),
    ])
    reward = node("RewardPanel", STRETCH, active=False, children=[
        dim(alpha=0.65),
        node("Glow", CENTRE, (1000, 1000), (0, 160), [image([1, 0.86, 0.35, 0.6], "glow")]),
        node("Title", CENTRE, (1000, 170), (0, 420), [label("BONUS!", 130, outline=7)]),
        node("RewardText", CENTRE, (900, 220), (0, 140), [label("+0<sprite=0>", 160, outline=8)]),
        big_button("CloseButton", (0, -200), (540, 180), ORANGE, "COLLECT", text_size=80,
                   calls=[call("LevelCompleteUI", "LevelCompleteUI", "CloseReward")]),
    ])
    return node("LevelCompleteUI", STRETCH, comps=[{
        "type": "LevelCompleteUI", "panel": {"ref": "LevelCompleteUI/LevelCompletePanel"},
        "rewardPanel": {"ref": "LevelCompleteUI/RewardPanel"},
        "watchAdToMultiplyButton": {"ref": "LevelCompleteUI/LevelCompletePanel/MultiplyButton"},
        "additionText": {"ref": "LevelCompleteUI/LevelCompletePanel/MultiplyButton/AdditionText"},
        "rewardPanelText": {"ref": "LevelCompleteUI/RewardPanel/RewardText"}}], children=[panel, reward])


BONUS_BLUE = [0.25, 0.67, 1, 1]      # an offered bonus (the green of a taken one is the code's)
# The offer's title comes no higher than just under the SKINS button's glow, dimmed behind the
# offer: its top edge, canvas units up from the centre (the canvas is at least the reference's
# 1920 high, so the top row is at least this far above).
BONUS_TITLE_TOP = 1920 // 2 + TOP_ROW_Y - SHOP_REACH - 10
# The offer's canvas: over the shop's (5), whose SKINS button it dims, under the loading screen's.
BONUS_OFFER_ORDER = 10


def bonus_offer_template(g):
    """The bonus offer before a level: two bonus buttons, each a picture and its text on a blue
    card with the advert's badge, a glow behind it once taken, and the closing button; the root is
    its canvas, kept across levels."""
    offers = []
    for i, x in ((1, -245), (2, 245)):
        path = f"Panel/Offer{i}"
        badge = node("AdBadge", ((1, 1), (1, 1)), (120, 84), (-24, -24), [image(NAVY, "pill", sliced=True)],
                     [node("Icon", CENTRE, (64, 64), (0, 0), [image("#FFFFFF", "video")])])
        card = node("Button", CENTRE, (440, 600), (0, 0), [
            image(BONUS_BLUE, "rounded", sliced=True, raycast=True, slice_scale=2.0),
            button([call(path + "/Button", "BonusButtonUI", "WatchAdToValidate")]),
            {"type": "BonusButtonUI", "glow": {"ref": path + "/Glow"}, "text": {"ref": path + "/Button/Text"},
             "illustration": {"ref": path + "/Button/Illustration"}, "background": {"ref": path + "/Button"},
             "button": {"ref": path + "/Button"}, "levelBonusUI": {"ref": "."}}], [
            node("Disc", CENTRE, (340, 340), (0, 70), [image([1, 1, 1, 0.22], "disc")]),
            node("Illustration", CENTRE, (300, 300), (0, 70), [image("#FFFFFF", "bonus_coins")]),
            node("Text", CENTRE, (400, 150), (0, -190), [label("BONUS", 58, outline=5, wordWrap=True)]),
            badge])
        glow = node("Glow", CENTRE, (700, 860), (0, 0), [image([0.75, 1, 0.35, 0.85], "glow")], active=False)
        offers.append(node(f"Offer{i}", CENTRE, (440, 600), (x, BONUS_TITLE_TOP - 570), children=[glow, card]))
    close = big_button("CloseButton", (0, -620), (620, 170), NAVY, "NO THANKS", text_size=72,
                       calls=[call(".", "LevelBonusUI", "Close")])
    panel = node("Panel", STRETCH, active=False, children=[
        dim(alpha=0.8),
        node("Title", CENTRE, (1000, 170), (0, BONUS_TITLE_TOP - 85), [label("PICK A BONUS!", 110, outline=7)]),
        node("Hint", CENTRE, (960, 80), (0, BONUS_TITLE_TOP - 190), [label("WATCH A VIDEO TO TAKE IT FOR THIS LEVEL", 40, "#FFE6B0",
                                                         outline=3, wordWrap=True)]),
        *offers,
        close])
    root = {"name": "LevelBonusUI", "components": [
        canvas(BONUS_OFFER_ORDER),
        {"type": "DontDestroy"},
        {"type": "LevelBonusUI", "panel": {"ref": "Panel"}, "button1": {"ref": "Panel/Offer1/Button"},
         "button2": {"ref": "Panel/Offer2/Button"}, "goText": {"ref": "Panel/CloseButton/Label"}}],
        "children": [panel]}
    g.write("templates/level_bonus_ui", {"root": root})


def fps_counter():
    rows = []
    for i, (name, caption) in enumerate([("Average", "AVG"), ("Maximum", "MAX"), ("Minimum", "MIN")]):
        rows.append(node(name, ((0, 1), (0, 1)), (250, 56), (150, -40 - 58 * i),
                         [label(caption, 40, outline=3, shadow=False, horizontalAlignment="Left")],
                         [node("Value", STRETCH, comps=[label("0", 40, outline=3, shadow=False,
                                                              horizontalAlignment="Right")])]))
    display = node("Display", STRETCH, active=False, comps=[image([0, 0, 0, 0.55], "rounded", sliced=True)],
                   children=rows)
    return node("FPSCounter", ((0, 1), (0, 1)), (300, 200), (172, -530), [{
        "type": "FPSCounter", "frameRange": 60, "goodAbove": 60, "badBelow": 40, "toggleKey": "F3",
        "display": {"ref": "FPSCounter/Display"},
        "averageText": {"ref": "FPSCounter/Display/Average/Value"},
        "maximumText": {"ref": "FPSCounter/Display/Maximum/Value"},
        "minimumText": {"ref": "FPSCounter/Display/Minimum/Value"}}], [display])


def hud_template(g):
    manager = {
        "type": "UIManager",
        "magicTextToSpawn": {"asset": "templates/magic_text"},
        "tapTextToSpawn": {"asset": "templates/tap_text"},
        "arrowToSpawn": {"asset": "templates/arrow"},
        "globalUI": {"ref": "GlobalUI"},
        "console": {"ref": "GlobalUI/Console"},
        "gameOverUI": {"ref": "GameOverUI"},
        "fadeMask": {"ref": "FadeMask"},
        "tuto": {"ref": "GlobalUI/Tutorial"},
        "arrowsUI": {"ref": "GlobalUI/Arrows"},
        "getSavedUI": {"ref": "ReviveUI"},
        "progressBars": [{"ref": f"GlobalUI/LevelBar/Bar{i}/Fill"} for i in range(3)],
        "nextLevelCircle": {"ref": "GlobalUI/LevelBar/NextLevelCircle"},
        "currentLevelNumber": {"ref": "GlobalUI/LevelBar/CurrentLevel/CurrentLevelNumber"},
        "nextLevelNumber": {"ref": "GlobalUI/LevelBar/NextLevelCircle/NextLevelNumber"},
        "completionColor": ORANGE,
        "escapeUI": {"ref": "GlobalUI/EscapeUI"},
        "escapeMeter": {"ref": "GlobalUI/EscapeUI/EscapeMeter"},
        "coinParticleToSpawn": {"asset": "templates/coin_particle"},
        "coinIcon": {"ref": "GlobalUI/CoinCounter/CoinIcon"},
    }
    global_ui = node("GlobalUI", STRETCH, children=[
        level_progress(),
        hud_bars(),
        coin_counter(),
        tutorial(),
        start_button(),
        escape_ui(),
        node("Console", ((0.5, 0), (0.5, 0)), (1040, 56), (0, 50), [label("", 30, [1, 1, 1, 0.8], outline=2,
                                                                           shadow=False)]),
        node("Arrows", STRETCH),
    ])
    root = {"name": "HUD", "components": [
        canvas(0),
        {"type": "DontDestroy"},
        manager,
        {"type": "GameStartButton", "button": {"ref": "GlobalUI/StartButton"}},
    ], "children": [
        global_ui,
        node("FadeMask", STRETCH, comps=[image([0, 0, 0, 0])]),
        game_over_ui(),
        revive_ui(),
        level_complete_ui(),
        fps_counter(),
    ]}
    g.write("templates/hud", {"root": root})


def main_scene_hud_overrides():
    """The HUD template cannot name the managers of the main scene: what it binds to them."""
    return {
        "GlobalUI/StartButton": {"components": {"Button": {"onClick": [
            {"target": {"ref": "Managers"}, "component": "GameManager", "method": "GameStarted"}]}}},
        "GameOverUI/RestartButton": {"components": {"Button": {"onClick": [
            {"target": {"ref": "Managers"}, "component": "LevelManager", "method": "Restart"}]}}},
        "GlobalUI/LevelProgress": {"components": {"ProgressMeter": {"levelManager": {"ref": "Managers"}}}},
    }


# ---- the finish line and the death zone ---------------------------------------------------------
LETTER_GRADIENTS = [
    [[0, "#FF4D6D"], [0.5, "#FFC21A"], [1, "#3DDC84"]],
    [[0, "#3FA9F5"], [0.5, "#A66BFF"], [1, "#FF5EC4"]],
    [[0, "#FFB31A"], [0.5, "#FF5A36"], [1, "#C7286B"]],
]
# Each letter grows from nothing to full size in 0.3 s, leaving fast.
LETTER_CURVE = [[0, 0, 0, 7], [0.3, 1, 0, 0]]


def finish_zone_components():
    return [{"type": "FinishZone", "letters": {"ref": "Letters"}}]


def letters_component():
    return {"type": "Letters", "gradients": LETTER_GRADIENTS, "curve": LETTER_CURVE}


def death_zone_components():
    return [{"type": "DeathZone"}]


def write_templates(g):
    coin_template(g)
    coin_particle_template(g)
    hud_template(g)
    bonus_offer_template(g)
