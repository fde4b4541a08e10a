#!/usr/bin/python3
"""Draws docs/home-layout.png: the room picture with every live element and
Kivvo in their set-up pose at the spots of assets/skeletons/live_elements.json,
to check sizes and placement. Needs a built kivvo-preview and python3-pil.

Usage: tools/skeletons/compose_home.py BUILD_DIR
"""

import json
import os
import subprocess
import sys
import tempfile

from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ASSETS = os.path.join(ROOT, "assets")
MARGIN = 16  # kivvo-preview's margin around the layout bounds


def pose(build, name, tmp):
    out = os.path.join(tmp, name + ".png")
    subprocess.run([os.path.join(build, "kivvo-preview"), "--skeleton", name, "--out", out, "--scale", "1"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   env=dict(os.environ, SDL_VIDEODRIVER="dummy", KIVVO_ASSETS_DIR=ASSETS))
    im = Image.open(out).convert("RGBA")
    # The preview paints a flat background: key it out.
    bg = im.getpixel((0, 0))
    im.putdata([(0, 0, 0, 0) if p[:3] == bg[:3] else p for p in im.getdata()])
    return im


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build")
    table = json.load(open(os.path.join(ASSETS, "skeletons", "live_elements.json")))
    room = Image.open(os.path.join(ASSETS, "home", "room.png")).convert("RGBA")
    height = table["roomSize"][1]
    spots = [(os.path.basename(e["skeleton"])[:-5], e["roomPosition"]) for e in table["m_LiveElements"]]
    spots.append(("kivvo", table["kivvoRoomPosition"]))
    with tempfile.TemporaryDirectory() as tmp:
        for name, (x, y) in spots:
            head = json.load(open(os.path.join(ASSETS, "skeletons", name + ".json")))["skeleton"]
            im = pose(build, name, tmp)
            ox, oy = MARGIN - head["x"], MARGIN + head["y"] + head["height"]
            room.alpha_composite(im, (int(x - ox), int(height - y - oy)))
    room.convert("RGB").resize((1024, 576), Image.LANCZOS).save(os.path.join(ROOT, "docs", "home-layout.png"))


if __name__ == "__main__":
    main()
