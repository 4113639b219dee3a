#!/usr/bin/env python3
"""Gives every bone of the body plan a mesh that matches its collider, a little chunkier on the
limbs so that a character reads well on a phone screen. Idempotent: a bone's mesh is rewritten
each time. Characters recolour their body through overrides of "material"."""
import json, os, sys

ASSETS = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
PATH = os.path.join(ASSETS, "templates", "body_plan.json")
LIMB_THICKNESS = 1.6      # visual radius over collider radius, arms and legs
MATERIAL = "player"

def mesh_for(collider):
    c = collider.get("center", [0, 0, 0])
    t = collider["type"]
    if t == "BoxCollider":
        return {"shape": "box", "size": collider["size"], "center": c}
    if t == "SphereCollider":
        d = 2 * collider["radius"]
        return {"shape": "sphere", "size": [d, d, d], "center": c}
    if t == "CapsuleCollider":
        d = 2 * collider["radius"] * LIMB_THICKNESS
        h = max(collider["height"] + 2 * collider["radius"] * (LIMB_THICKNESS - 1), d)
        part = {"shape": "capsule", "size": [d, h, d], "center": c}
        axis = collider.get("direction", 1)
        if axis == 0:
            part["rotation"] = [0, 0, 90]
        elif axis == 2:
            part["rotation"] = [90, 0, 0]
        return part
    return None

def walk(node):
    comps = [x for x in node.get("components", []) if x["type"] != "MeshRenderer"]
    collider = next((x for x in comps if x["type"].endswith("Collider")), None)
    if collider:
        part = mesh_for(collider)
        if part:
            comps.append({"type": "MeshRenderer", "material": MATERIAL, "parts": [part]})
    node["components"] = comps
    for child in node.get("children", []):
        walk(child)

data = json.load(open(PATH))
walk(data["root"])
with open(PATH, "w") as f:
    json.dump(data, f, indent=2)
    f.write("\n")
