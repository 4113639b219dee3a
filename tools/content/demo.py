#!/usr/bin/env python3
"""Writes the headless demo's input: a tap on the bonus offer's "NO THANKS" (the offer shows
when a rewarded advert is ready; without it the tap lands on the start control), a tap on the
start control, then a finger that walks the character in loops around the first board and lets
go now and then (30 s at 60 frames/s)."""
import json, math, os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "demo", "walk.jsonl")
DT = 1 / 60
lines = [json.dumps({"recording": "boardbrawl-input", "version": 1, "seed": 1, "dt": DT})]
held = False
pos = [270.0, 480.0]
for f in range(1, 1801):
    down = up = False
    if f == 20:
        held, down, pos = True, True, [270.0, 200.0]   # the offer's closing button
    elif f == 21:
        held, up = False, True
    elif f == 30:
        held, down, pos = True, True, [270.0, 480.0]   # the start control
    elif f == 31:
        held, up = False, True
    else:
        loop = (f - 60) % 420
        if f >= 60 and loop == 0:
            held, down, pos = True, True, [270.0, 330.0]
        elif f >= 60 and loop == 360:
            held, up = False, True                       # let go: glide to a stop
        elif held and f > 60:
            a = loop * DT * 2.6
            pos = [270.0 + 120 * math.cos(a), 330.0 + 120 * math.sin(a)]
    lines.append(json.dumps({"frame": f, "dt": DT, "held": held, "down": down, "up": up,
                             "pos": [round(pos[0], 2), round(pos[1], 2)], "screen": [540, 960]}))
os.makedirs(os.path.dirname(OUT), exist_ok=True)
with open(OUT, "w") as out:
    out.write("\n".join(lines) + "\n")
