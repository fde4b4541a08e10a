#!/usr/bin/python3
"""Makes docs/bloom-neon.png: neon strokes drawn with the Neon brush by
build/kivvo-paint, with the bloom off (left) and on (right).

Usage: tools/art/make_bloom_picture.py [--paint build/kivvo-paint] [--out docs/bloom-neon.png]
"""

import argparse
import math
import os
import subprocess
import tempfile

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
BOARD = "0.055,0.039,0.149"  # the neon board's colour
BLOOM = "0.25,0.5,1.3"       # the neon board's threshold, soft threshold, intensity
SCALE = "0.12"               # the neon board's default line size
CROP = (180, 330, 1250, 790)  # spiral and star, in PNG pixels (top-down)


def points(f, n):
    return " ".join("%d,%d" % f(i / (n - 1)) for i in range(n))


def strokes():
    wave = points(lambda t: (120 + 1080 * t, 700 + 90 * math.sin(t * 4 * math.pi)), 60)
    spiral = points(lambda t: (420 + (30 + 180 * t) * math.cos(t * 5 * math.pi),
                               360 + (30 + 180 * t) * math.sin(t * 5 * math.pi)), 80)
    star = " ".join("%d,%d" % (960 + 190 * math.cos(math.pi / 2 + k * 4 * math.pi / 5),
                               350 + 190 * math.sin(math.pi / 2 + k * 4 * math.pi / 5)) for k in range(11))
    zigzag = points(lambda t: (150 + 1000 * t, 140 + (40 if int(t * 16) % 2 else -40)), 33)
    # Neon Pink, Neon Cyan, Neon Yellow, Neon Green of assets/ui/palette.json.
    return ["--color", "1,0.310,0.847", "--stroke", wave, "--color", "0.310,0.941,1", "--stroke", spiral,
            "--color", "1,0.914,0.310", "--stroke", star, "--color", "0.714,1,0.310", "--stroke", zigzag]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--paint", default=os.path.join(ROOT, "build", "kivvo-paint"))
    parser.add_argument("--out", default=os.path.join(ROOT, "docs", "bloom-neon.png"))
    args = parser.parse_args()
    base = [args.paint, "--page", "blank", "--brush", "Neon", "--scale", SCALE, "--background", BOARD] + strokes()
    with tempfile.TemporaryDirectory() as tmp:
        off, on = os.path.join(tmp, "off.png"), os.path.join(tmp, "on.png")
        subprocess.run(base + ["--out", off], check=True)
        subprocess.run(base + ["--bloom", BLOOM, "--out", on], check=True)
        a = Image.open(off).convert("RGB").crop(CROP)
        b = Image.open(on).convert("RGB").crop(CROP)
    w, h, pad = a.size[0], a.size[1], 16
    sheet = Image.new("RGB", (2 * w + 3 * pad, h + 2 * pad), (255, 246, 229))
    sheet.paste(a, (pad, pad))
    sheet.paste(b, (w + 2 * pad, pad))
    sheet.save(args.out, optimize=True)


if __name__ == "__main__":
    main()
