#!/usr/bin/python3
"""Puts the kivvo-brushes sample sheets of one run side by side, four to a
row, each with its brush's name: the pictures docs/brushes-blank.png and
docs/brushes-page.png.

  build/kivvo-brushes --out /tmp/sheets                         (blank page)
  tools/brushes/make_sheet.py /tmp/sheets blank docs/brushes-blank.png
  build/kivvo-brushes --out /tmp/sheets --page assets/pages/boat
  tools/brushes/make_sheet.py /tmp/sheets boat docs/brushes-page.png
Needs Debian's python3-pil.
"""

import os
import sys

from PIL import Image, ImageDraw

ORDER = ["Standard", "Crayon", "Glitter", "Rainbow", "Stamp", "Eraser", "Neon", "FloodFill"]
CELL_W, CELL_H, GAP = 331, 233, 2


def main():
    folder, suffix, out = sys.argv[1], sys.argv[2], sys.argv[3]
    sheet = Image.new("RGB", (4 * CELL_W + 4 * GAP, 2 * CELL_H + 2 * GAP), (128, 128, 128))
    for i, name in enumerate(ORDER):
        path = os.path.join(folder, "%s-%s.png" % (name, suffix))
        if not os.path.exists(path):
            continue
        cell = Image.open(path).convert("RGB").resize((CELL_W, CELL_H), Image.LANCZOS)
        d = ImageDraw.Draw(cell)
        d.text((5, 4), name, fill=(0, 0, 0) if name != "Neon" else (255, 255, 255))
        sheet.paste(cell, ((i % 4) * (CELL_W + GAP), (i // 4) * (CELL_H + GAP)))
    sheet.save(out, optimize=True)


if __name__ == "__main__":
    main()
