"""The characters as data: the player's movement root with its body, the enemy with its walking
root, the poses they are posed with (records under Poses/), the plain physical coin, and the
effects the characters spawn. Both bodies are built from the 11-bone body plan
(templates/body_plan.json): its bones, colliders, rigid bodies and joints, recoloured and
rebuilt in each character's own build. Called from gen.py; writes under ASSETS."""
import copy, json, os

import skins

STAND = 0.95  # m from the feet up to the hips, where the character's own object stands
BONES = ["Pelvis", "Chest", "Head", "UpperArmL", "ForearmL", "UpperArmR", "ForearmR",
         "ThighL", "ShinL", "ThighR", "ShinR"]
UPPER = ["Chest", "Head", "UpperArmL", "ForearmL", "UpperArmR", "ForearmR"]
LOWER = ["Pelvis", "ThighL", "ShinL", "ThighR", "ShinR"]
PATHS = {"Pelvis": "Pelvis", "Chest": "Pelvis/Chest", "Head": "Pelvis/Chest/Head",
         "UpperArmL": "Pelvis/Chest/UpperArmL", "ForearmL": "Pelvis/Chest/UpperArmL/ForearmL",
         "UpperArmR": "Pelvis/Chest/UpperArmR", "ForearmR": "Pelvis/Chest/UpperArmR/ForearmR",
         "ThighL": "Pelvis/ThighL", "ShinL": "Pelvis/ThighL/ShinL",
         "ThighR": "Pelvis/ThighR", "ShinR": "Pelvis/ThighR/ShinR"}

# ---- designer values ---------------------------------------------------------------------------
PLAYER = dict(throwForce=280, detectionRadius=0.55, detectionDistance=0.85, grabCooldown=0.5, bodyMass=6)
# An enemy walks at 1.9 m/s: from 5..8 m away it needs 3 to 4 s to reach a player standing
# still, and it stays under the 2.45 m/s at which a contact would knock another one over.
ENEMY = dict(moveSpeed=1.5, throwForce=380, throwDelay=[2.6, 4.2], throwMultiplier=1.0,
             escapeResistanceRange=[3, 6], bodyMass=6)
# About one enemy in three wears a random hat: the crowds look varied, and the shop's hats are
# seen in play before they are bought.
ENEMY_HAT_CHANCE = 0.35
PLAYER_COLORS = {"body": "player_body", "head": "player_head", "limb": "player_body"}
ENEMY_COLORS = {"body": "enemy_body", "head": "enemy_head", "limb": "enemy_limb"}


def body_plan(g):
    return json.load(open(os.path.join(g.ASSETS, "templates", "body_plan.json")))["root"]


def bone_mesh(g, collider, material, thickness, widen):
    c = collider.get("center", [0, 0, 0])
    t = collider["type"]
    if t == "BoxCollider":
        s = collider["size"]
        return g.parts_mesh(material, [g.part("box", (s[0] * widen, s[1], s[2] * widen), c)])
    if t == "SphereCollider":
        d = 2 * collider["radius"] * 1.15
        return g.parts_mesh(material, [g.part("sphere", (d, d, d), c)])
    d = 2 * collider["radius"] * thickness
    h = max(collider["height"] + 2 * collider["radius"] * (thickness - 1), d)
    axis = collider.get("direction", 1)
    rot = {0: (0, 0, 90), 2: (90, 0, 0)}.get(axis)
    return g.parts_mesh(material, [g.part("capsule", (d, h, d), c, rot=rot)])


def build_bones(g, colors, thickness, widen, contacts, extra):
    """The body plan's bone tree with the character's meshes; kinematic until the ragdoll goes
    limp. `extra` maps a bone name to children added under it."""
    root = copy.deepcopy(body_plan(g))
    def walk(node):
        comps = []
        for c in node.get("components", []):
            if c["type"] == "MeshRenderer":
                continue
            if c["type"] == "Rigidbody":
                c = dict(c, isKinematic=True, drag=max(c.get("drag", 0), 0.3))
            if c["type"].endswith("Collider"):
                # The characters' throws and falls are tuned without rolling resistance.
                c = {k: v for k, v in c.items() if k != "rollingFriction"}
            if c["type"] == "CharacterJoint" and isinstance(c.get("connectedBody"), dict):
                # The plan's references start at its root, which is the character's Body here.
                c = dict(c, connectedBody={"ref": "Body/" + c["connectedBody"]["ref"]})
            comps.append(c)
        collider = next((x for x in comps if x["type"].endswith("Collider")), None)
        name = node["name"]
        mat = colors["head"] if name == "Head" else colors["body"] if name in ("Pelvis", "Chest") else colors["limb"]
        if collider:
            comps.append(bone_mesh(g, collider, mat, thickness, widen))
        if contacts:
            comps.append({"type": "RagdollContact"})
        if name == "Pelvis":
            # The pelvis is held by the character's own body: carried on a hand it stays upright,
            # thrown the body turns with it.
            comps.append({"type": "CharacterJoint", "connectedBody": {"ref": "Body"}, "anchor": [0, 0, 0],
                          "axis": [0, 1, 0], "swingAxis": [1, 0, 0], "lowTwistLimit": -3,
                          "highTwistLimit": 3, "swing1Limit": 3, "swing2Limit": 3})
        node["components"] = comps
        node["layer"] = 0
        for child in node.get("children", []):
            walk(child)
        node.setdefault("children", []).extend(extra.get(name, []))
        if not node["children"]:
            del node["children"]
    pelvis = next(ch for ch in root["children"] if ch["name"] == "Pelvis")
    walk(pelvis)
    # The character's own object is at the hips: the pelvis sits on its origin, STAND above the feet.
    pelvis["position"] = [0, 0, 0]
    return pelvis


def refs(names):
    return [{"ref": "Body/" + PATHS[n]} for n in names]


def rest_pose(names):
    """Positions of the bones at rest, from the body plan."""
    pos = {}
    def walk(node):
        pos[node["name"]] = node.get("position", [0, 0, 0])
        for ch in node.get("children", []):
            walk(ch)
    return pos


def pose_record(g, name, bones, rotations, positions):
    g.write("Poses/" + name, {"type": "Pose",
                              "positions": [positions[b] for b in bones],
                              "rotations": [list(rotations.get(b, (0, 0, 0))) for b in bones]})
    return {"asset": "Poses/" + name}


def bone_positions(g):
    pos = {}
    def walk(node):
        pos[node["name"]] = node.get("position", [0, 0, 0])
        for ch in node.get("children", []):
            walk(ch)
    walk(body_plan(g))
    pos["Pelvis"] = [0, 0, 0]
    return pos


# Rotations (Euler degrees, z then x then y, in the parent's space). The arms of the plan point
# along ±x: about z they rise (right +, left -), about y they swing forward (right -, left +).
REACH = {"Chest": (18, 0, 0), "Head": (-10, 0, 0), "UpperArmL": (0, 80, -15), "ForearmL": (0, 15, 0),
         "UpperArmR": (0, -80, 15), "ForearmR": (0, -15, 0)}
HOLD = {"Chest": (-6, 0, 0), "Head": (-8, 0, 0), "UpperArmL": (-8, 0, -82), "ForearmL": (0, 0, -8),
        "UpperArmR": (-8, 0, 82), "ForearmR": (0, 0, 8)}
WIND_UP = {"Chest": (-24, 0, 0), "Head": (-10, 0, 0), "UpperArmL": (-40, 0, -85), "ForearmL": (0, 0, -20),
           "UpperArmR": (-40, 0, 85), "ForearmR": (0, 0, 20)}
SWING = {"Chest": (28, 0, 0), "Head": (10, 0, 0), "UpperArmL": (95, 0, -80), "ForearmL": (0, 10, 0),
         "UpperArmR": (95, 0, 80), "ForearmR": (0, -10, 0)}
STAND_POSE = {"UpperArmL": (0, 0, 70), "UpperArmR": (0, 0, -70)}


def write_poses(g, prefix):
    pos = bone_positions(g)
    return {
        "grabPose": pose_record(g, prefix + "_grab", UPPER, REACH, pos),
        "holdPose": pose_record(g, prefix + "_hold", UPPER, HOLD, pos),
        "preThrowPose": pose_record(g, prefix + "_pre_throw", UPPER, WIND_UP, pos),
        "throwPose": pose_record(g, prefix + "_throw", UPPER, SWING, pos),
        "standUpPose": pose_record(g, prefix + "_stand_up", BONES, STAND_POSE, pos),
    }


# ---- particles ---------------------------------------------------------------------------------
def particles(name, pos=(0, 0, 0), **kw):
    ps = {"type": "ParticleSystem", "playOnAwake": False, "looping": False}
    ps.update(kw)
    o = {"name": name, "components": [ps]}
    if pos != (0, 0, 0):
        o["position"] = list(pos)
    return o


def emoji_object(g, on_player):
    kinds = ["sad", "defeat", "attack", "happy"]
    kids = [particles(k.capitalize(), sprite="emoji_" + k, duration=0.3, bursts=[[0, 1]], startLifetime=1.1,
                      startSpeed=0.9, startSize=0.55, endSize=1.25, variation=0, spreadAngle=8, shapeRadius=0,
                      gravityModifier=0.05, drag=1.5, emitDirection=[0, 1, 0]) for k in kinds]
    spawner = {"type": "EmojiSpawner", "minimumDelayBetweenEmojis": 1.0, "isOnPlayer": on_player}
    for k in kinds:
        spawner[k + "PS"] = {"ref": "Body/Emoji/" + k.capitalize()}
    return {"name": "Emoji", "position": [0, 2.05 - STAND, 0], "components": [spawner], "children": kids}


def blast_template(g):
    root = {"name": "Blast", "components": [
        {"type": "ParticleSystem", "playOnAwake": True, "looping": False, "duration": 0.3, "bursts": [[0, 40]],
         "startLifetime": 0.55, "startSpeed": 7, "startSize": 0.7, "endSize": 0.2, "spreadAngle": 180,
         "drag": 4, "startColor": [1, 0.72, 0.25, 1], "sprite": "dust", "destroyWhenDone": True}],
        "children": [{"name": "Ring", "components": [
            {"type": "ParticleSystem", "playOnAwake": True, "looping": False, "duration": 0.2, "bursts": [[0, 1]],
             "startLifetime": 0.35, "startSpeed": 0, "startSize": 1.5, "endSize": 6, "variation": 0,
             "shapeRadius": 0, "startColor": [1, 0.95, 0.8, 1], "sprite": "ring", "destroyWhenDone": True}]}]}
    g.write("templates/fx_blast", {"root": root})


def coin_template(g):
    """A plain physical coin: it hops out, rolls, glints and goes (the cashing-in coin of the
    coins' own work replaces it when it lands as templates/coin)."""
    root = {"name": "Coin", "layer": "Harmless", "components": [
        {"type": "Rigidbody", "mass": 0.1, "drag": 0.4, "angularDrag": 0.5},
        {"type": "BoxCollider", "size": [0.36, 0.08, 0.36], "friction": 0.6, "bounciness": 0.3},
        g.parts_mesh("coin", [g.part("cylinder", (0.36, 0.08, 0.36))]),
        {"type": "ParticleSystem", "playOnAwake": True, "looping": False, "duration": 2.6,
         "bursts": [[2.3, 3]], "startLifetime": 0.3, "startSpeed": 0.5, "startSize": 0.3, "spreadAngle": 180,
         "startColor": [1, 0.9, 0.4, 1], "sprite": "sparkle", "destroyWhenDone": True}]}
    g.write("templates/coin_plain", {"root": root})


def coin_ref(g):
    return {"asset": "templates/coin"} if g.have("templates/coin") else {"asset": "templates/coin_plain"}


# ---- the psychic field -------------------------------------------------------------------------
PSYCHIC_RADIUS = 2.6  # m around the hips: what the open field captures
def psychic_field():
    """The field the psychic bonus switches on: a translucent sphere that opens to scale 4 (the
    capture radius), a shock-wave ring lying at the feet, and the capture volume on a layer that
    meets only the grabbables. Inactive until the bonus."""
    sphere = {"name": "Sphere", "scale": [0.5, 0.5, 0.5], "components": [
        {"type": "MeshRenderer", "material": "psychic_field", "shape": "sphere",
         "size": [PSYCHIC_RADIUS / 2] * 3}]}
    ring = {"name": "Ring", "position": [0, 0.06 - STAND, 0], "rotation": [90, 0, 0], "scale": [0.12, 0.12, 0.12],
            "components": [{"type": "SpriteRenderer", "enabled": False, "sprite": "ring", "billboard": False,
                            "size": [PSYCHIC_RADIUS * 2, PSYCHIC_RADIUS * 2], "color": [0.8, 0.6, 1, 0]}]}
    return {"name": "PsychicField", "active": False, "layer": "Psychic", "components": [
        {"type": "PsychicPower", "sendForce": 1.2, "renderer": {"ref": "Body/PsychicField/Sphere"},
         "onde": {"ref": "Body/PsychicField/Ring"}, "collider": {"ref": "Body/PsychicField"}},
        {"type": "SphereCollider", "enabled": False, "isTrigger": True, "radius": PSYCHIC_RADIUS}],
        "children": [sphere, ring]}


# ---- the player --------------------------------------------------------------------------------

def shadow():
    """The soft round shadow a character casts from its hips, full while it stands and gone 6 m up,
    so that a thrown body's height reads at a glance."""
    return {"type": "BlobShadow", "radius": 0.45, "opacity": 0.4, "caster": {"ref": "Body/Pelvis"},
            "standingHeight": STAND, "fadeHeight": 6}


def player_template(g):
    poses = write_poses(g, "player")
    pos = bone_positions(g)
    lower_stand = pose_record(g, "player_lower_stand_up", LOWER, {}, pos)
    # A carried body lies across the raised hands, above the head: the lift reads from above.
    hand = {"name": "HandPoint", "position": [0, 1.4, 0], "rotation": [0, 0, 90]}
    # What an enemy grabs: a trigger on the back of the chest, on a layer that meets only the
    # grabbables (the enemies' grab triggers), so it never pushes anything.
    back = {"name": "Back", "tag": "PlayerBack", "position": [0, 0.15, -0.13], "layer": "PlayerBack",
            "components": [{"type": "BoxCollider", "isTrigger": True, "size": [0.36, 0.3, 0.06]}]}
    bones = build_bones(g, PLAYER_COLORS, 1.6, 1.0, False, {"Chest": [hand, back]})
    player = {"type": "Player", "throwForce": PLAYER["throwForce"], "handPoint": {"ref": "Body/Pelvis/Chest/HandPoint"},
              "aimLine": {"ref": "AimLine"}, "dustPS": {"ref": "Body/Dust"}, "grabbingPS": {"ref": "Body/GrabFX"},
              "escapePS": {"ref": "Body/EscapeFX"}, "explosionFX": {"asset": "templates/fx_blast"},
              "renderer": {"ref": "Body/Pelvis/Chest"}, "standHeight": STAND, "coinsMultiplierMaterial": "coinsMultiplier",
              "psychicPowers": {"ref": "Body/PsychicField"},
              "detectionRadius": PLAYER["detectionRadius"], "detectionDistance": PLAYER["detectionDistance"],
              "grabCooldown": PLAYER["grabCooldown"], "controllerRb": {"ref": "."},
              "upperBodyParts": refs(UPPER), "lowerBodyParts": refs(LOWER), "lowerBodyStandUpPose": lower_stand}
    player.update(poses)
    body = {"name": "Body", "layer": 20, "components": [
        player,
        {"type": "Rigidbody", "mass": PLAYER["bodyMass"], "isKinematic": True, "drag": 0.1},
        {"type": "Animator", "clip": "Humanoid", "speed": 0},
        {"type": "Ragdoll", "ragdollColliders": refs(BONES)},
        {"type": "CameraTarget"},
        skins.skin_setter("Body/" + PATHS["Head"], True, 0, "Body/SkinChangeFX")],
        "children": [bones, emoji_object(g, True), psychic_field(), skins.skin_change_fx(pos=(0, 0.8, 0)),
                     particles("Dust", (0, 0.05 - STAND, -0.15), playOnAwake=True, looping=True, duration=1, rateOverTime=14,
                               startLifetime=0.45, startSpeed=0.6, startSize=0.28, endSize=1.8, spreadAngle=70,
                               emitDirection=[0, 1, -1], startColor=[0.93, 0.9, 0.84, 0.8], sprite="dust"),
                     particles("GrabFX", (0, 1.9 - STAND, 0.1), duration=0.2, bursts=[[0, 14]], startLifetime=0.4,
                               startSpeed=3, startSize=0.22, spreadAngle=180, startColor=[1, 1, 0.7, 1], sprite="sparkle"),
                     particles("EscapeFX", (0, 0.05, 0), duration=0.3, bursts=[[0, 30]], startLifetime=0.6,
                               startSpeed=5, startSize=0.4, spreadAngle=180, drag=3, startColor=[0.6, 0.9, 1, 1],
                               sprite="sparkle")]}
    aim = {"name": "AimLine", "position": [0, 0.04 - STAND, 0.45], "rotation": [90, 0, 0], "scale": [0.5, 0, 1],
           "components": [g.parts_mesh("aim_line", [g.part("box", (0.5, 1, 0.02), (0, 0.5, 0)),
                                                    g.part("box", (1.1, 0.22, 0.02), (0, 1.0, 0))])]}
    controller = {"type": "NewJoystickController", "animator": {"ref": "Body"}, "player": {"ref": "Body"},
                  "zoneSize": 0.5,
                  "joystickSpeedCurve": [[0, 0, 0, 4], [0.35, 0.85, 1.2, 1.2], [0.7, 1, 0, 0], [1, 1, 0, 0]],
                  "drag": 5, "moveSpeed": 7, "moveSpeedWhileGrabbing": 5.5, "turningTime": 0.08}
    root = {"name": "PlayerRoot", "layer": "Controller", "tag": "Player", "components": [
        {"type": "Rigidbody", "mass": 1, "drag": 0, "angularDrag": 0.05, "useGravity": True,
         "isKinematic": False, "constraints": 112},
        {"type": "CapsuleCollider", "center": [0, 0.9 - STAND, 0], "radius": 0.35, "height": 1.8, "direction": 1,
         "friction": 0},
        shadow(),
        controller],
        "children": [body, aim]}
    g.write("templates/player_root", {"root": root})


# ---- the enemy ---------------------------------------------------------------------------------
def enemy_template(g):
    poses = write_poses(g, "enemy")
    hand = {"name": "HandPoint", "position": [0, 1.45, 0], "rotation": [0, 0, 90]}
    bones = build_bones(g, ENEMY_COLORS, 2.0, 1.3, True, {"Chest": [hand]})
    enemy = {"type": "Enemy", "rootObject": {"ref": "."}, "standHeight": STAND, "throwForce": ENEMY["throwForce"],
             "handPoint": {"ref": "Body/Pelvis/Chest/HandPoint"}, "emojiSpawner": {"ref": "Body/Emoji"},
             "throwDelay": ENEMY["throwDelay"], "throwMultiplier": ENEMY["throwMultiplier"],
             "escapeResistanceRange": ENEMY["escapeResistanceRange"], "explosionPS": {"ref": "Body/ExplosionFX"},
             "explosionFX": {"asset": "templates/fx_blast"}, "roaming": False, "coinToSpawn": coin_ref(g),
             "upperBodyParts": refs(UPPER), "wholeBodyParts": refs(BONES)}
    enemy.update(poses)
    body = {"name": "Body", "tag": "EnemyRoot", "layer": 20, "components": [
        enemy,
        {"type": "Rigidbody", "mass": ENEMY["bodyMass"], "isKinematic": True, "drag": 0.1},
        {"type": "Animator", "clip": "Humanoid", "speed": 0},
        {"type": "Ragdoll", "ragdollColliders": refs(BONES)},
        # The body's solid capsule.
        {"type": "CapsuleCollider", "radius": 0.3, "height": 1.6, "center": [0, 0.82 - STAND, 0]},
        skins.skin_setter("Body/" + PATHS["Head"], False, ENEMY_HAT_CHANCE)],
        # The grab trigger ahead of the chest, on a layer that meets only the player's back and
        # the level's zones: in a crowd it is tested against nothing else. It stays on while the
        # enemy is carried, thrown and falls, so it is what the death zone sees of the enemy.
        "children": [{"name": "GrabTrigger", "tag": "EnemyRoot", "layer": "GrabTrigger", "components": [
                         {"type": "BoxCollider", "isTrigger": True, "size": [0.7, 0.8, 0.5],
                          "center": [0, 1.1 - STAND, 0.45]}]},
                     bones, emoji_object(g, False),
                     particles("ExplosionFX", (0, 0.05, 0), duration=0.3, bursts=[[0, 30]], startLifetime=0.6,
                               startSpeed=6, startSize=0.5, spreadAngle=180, drag=3,
                               startColor=[1, 0.55, 0.2, 1], sprite="dust")]}
    root = {"name": "Enemy", "layer": "Walker", "components": [
        {"type": "EnemyController", "moveSpeed": ENEMY["moveSpeed"], "attackPlayer": True},
        {"type": "Rigidbody", "mass": 60, "drag": 0, "angularDrag": 0.05, "constraints": 112},
        {"type": "CapsuleCollider", "center": [0, 0.82 - STAND, 0], "radius": 0.3, "height": 1.6, "friction": 0},
        shadow()],
        "children": [body]}
    g.write("templates/enemy", {"root": root})


def enemy_instance(i, x, z, roaming, heading=270):
    inst = {"template": "templates/enemy", "name": f"Enemy{i}", "position": [x, 0.02 + STAND, z], "rotation": [0, heading, 0]}
    if roaming:
        inst["overrides"] = {"Body": {"components": {"Enemy": {"roaming": True}}}}
    return inst


def write_all(g):
    blast_template(g)
    coin_template(g)
    player_template(g)
    enemy_template(g)
