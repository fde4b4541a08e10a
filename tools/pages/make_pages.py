#!/usr/bin/python3
"""Makes the colouring pages under assets/pages/ and their list pages.json.

For every picture of pictures.py (page path P = "pages/<name>"):
- P.outline.png  1322 x 930, dark lines on transparency (alpha from the
                 rendered ink coverage, so the anti-aliased edges stay soft);
- P.regions.png  1322 x 930, opaque: every closed area left between the lines
                 gets a colour of its own (4-connected flood fill) and grows
                 under the soft, partly inked edge of the lines next to it, so
                 a fill leaves no pale seam along the outline; the fully inked
                 line cores, and soft pixels out of reach, are line pixels
                 (black); specks too small for a finger are made part of the
                 lines, in both files;
- P.icon.png     400 x 282, the untouched page (start picture or white paper,
                 outline on top);
- P.start.png    for some pages: white paper with a pale sky, sea or grass;
- P.rainbow.png  661 x 465, the rainbow brush's picture for this page.

Usage: tools/pages/make_pages.py [--only NAME] [--sheet FILE.png] [--parts FILE.png]
"""

import argparse
import colorsys
import json
import math
import os
import sys
import tempfile

import numpy as np
from PIL import Image
from scipy import ndimage

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "art"))
import kit  # noqa: E402
from pictures import PICTURES, H, W  # noqa: E402

OUT = os.path.join(kit.ASSETS, "pages")
INK_RGB = (0x2B, 0x23, 0x40)
LINE_COLOUR = (0, 0, 0)
MIN_AREA = 80                  # pixels; smaller gaps between lines join the lines
EDGE_REACH = 4                 # pixels an area grows under the soft edge of its lines
ICON_SIZE = (400, 282)         # ResizeToMaxDimension((1322, 930), 400)
RAINBOW_SIZE = (661, 465)
BANDS = ["#FF6F61", "#FF9F43", "#FFC93C", "#7ED957", "#4FC3F7", "#B388FF", "#FF8FB1"]


def hex_rgb(h):
    return tuple(int(h[i:i + 2], 16) for i in (1, 3, 5))


def render_coverage(svg_text):
    """Ink coverage 0..255 of each pixel (0 = paper)."""
    with tempfile.TemporaryDirectory() as tmp:
        png = os.path.join(tmp, "page.png")
        kit.render(svg_text, png)
        rgb = np.asarray(Image.open(png).convert("RGB")).astype(np.int32)
    assert rgb.shape[:2] == (H, W), rgb.shape
    # Only white and the ink colour are drawn, so the green channel tells how
    # much of a pixel is ink (the channel with the widest range).
    g = rgb[:, :, 1]
    cov = np.clip(np.round((255 - g) * 255.0 / (255 - INK_RGB[1])), 0, 255)
    return cov.astype(np.uint8)


def area_colours(count):
    """`count` distinct opaque colours, none equal to the line colour."""
    seen = {LINE_COLOUR}
    out = []
    i = 0
    while len(out) < count:
        h = (i * 0.61803398875) % 1.0
        s = 0.35 + 0.5 * ((i * 7) % 5) / 4.0
        v = 0.55 + 0.45 * ((i * 3) % 4) / 3.0
        c = tuple(int(round(x * 255)) for x in colorsys.hsv_to_rgb(h, s, v))
        if c not in seen:
            seen.add(c)
            out.append(c)
        i += 1
    return out


def regions_from(cov):
    """Answers (labels, area count, coverage with specks inked)."""
    structure = ndimage.generate_binary_structure(2, 1)  # 4-connected
    paper = cov == 0
    labels, count = ndimage.label(paper, structure=structure)
    sizes = ndimage.sum(np.ones_like(labels), labels, index=np.arange(1, count + 1))
    small = np.zeros(count + 1, dtype=bool)
    small[1:] = sizes < MIN_AREA
    specks = small[labels] & paper
    cov = cov.copy()
    cov[specks] = 255
    labels, count = ndimage.label(cov == 0, structure=structure)
    return labels, count, cov


def grow_under_soft_edges(labels, cov):
    """Each area takes the partly inked pixels next to it, step by step (4
    neighbours, at most EDGE_REACH steps), never across a fully inked pixel;
    a pixel reached by two areas at once takes the first of left, right,
    below, above. Answers the grown labels (0: line)."""
    soft = (cov > 0) & (cov < 255)
    grown = labels.copy()
    h, w = grown.shape
    for _ in range(EDGE_REACH):
        free = soft & (grown == 0)
        if not free.any():
            break
        take = np.zeros_like(grown)
        for dy, dx in ((0, -1), (0, 1), (-1, 0), (1, 0)):
            neighbour = np.zeros_like(grown)
            neighbour[max(-dy, 0):h - max(dy, 0), max(-dx, 0):w - max(dx, 0)] = \
                grown[max(dy, 0):h - max(-dy, 0), max(dx, 0):w - max(-dx, 0)]
            first = free & (take == 0) & (neighbour > 0)
            take[first] = neighbour[first]
        grown[free] = take[free]
    return grown


def start_picture(labels, fills):
    rgb = np.full((H, W, 3), 255, dtype=np.uint8)
    for (x, y), colour in fills:
        lab = labels[y, x]
        assert lab > 0, "start fill point (%d, %d) is on a line" % (x, y)
        mask = labels == lab
        # Reach a few pixels under the lines so the soft line edges show no white seam.
        mask = ndimage.binary_dilation(mask, iterations=4) & ((labels == 0) | mask)
        rgb[mask] = hex_rgb(colour)
    return rgb


def rainbow(index):
    """A smooth rainbow pattern of the house colours; the kind varies per page."""
    w, h = RAINBOW_SIZE
    y, x = np.mgrid[0:h, 0:w].astype(np.float64)
    u, v = x / w, y / h
    kind = index % 4
    if kind == 0:  # diagonal bands
        t = (u * math.cos(0.6) + v * math.sin(0.6)) * 2.2
    elif kind == 1:  # rings from a corner
        t = np.hypot(u - 0.1, (v - 1.1) * h / w) * 2.6
    elif kind == 2:  # waves
        t = v * 2.0 + 0.12 * np.sin(u * math.pi * 4)
    else:  # arcs like a real rainbow
        t = np.hypot(u - 0.5, (v - 1.3) * h / w) * 3.0
    t = t + index * 0.13
    bands = np.array([hex_rgb(c) for c in BANDS], dtype=np.float64)
    n = len(bands)
    f = (t * n) % n
    i0 = np.floor(f).astype(int) % n
    i1 = (i0 + 1) % n
    a = (f - np.floor(f))[..., None]
    # Hold each colour for most of its band and blend only at the edges.
    a = np.clip((a - 0.6) / 0.4, 0, 1)
    a = a * a * (3 - 2 * a)
    rgb = bands[i0] * (1 - a) + bands[i1] * a
    return np.round(rgb).astype(np.uint8)


def save(array, path, mode):
    Image.fromarray(array, mode).save(path, optimize=True)


def make_page(index, name, draw, fills):
    cov = render_coverage(draw().build())
    labels, count, cov = regions_from(cov)
    base = os.path.join(OUT, name)

    outline = np.zeros((H, W, 4), dtype=np.uint8)
    outline[..., :3] = INK_RGB
    outline[..., 3] = cov
    save(outline, base + ".outline.png", "RGBA")

    regions = np.zeros((H, W, 3), dtype=np.uint8)
    regions[...] = LINE_COLOUR
    colours = np.array([LINE_COLOUR] + area_colours(count), dtype=np.uint8)
    regions = colours[grow_under_soft_edges(labels, cov)]
    save(regions, base + ".regions.png", "RGB")

    paper = start_picture(labels, fills) if fills else np.full((H, W, 3), 255, dtype=np.uint8)
    if fills:
        save(paper, base + ".start.png", "RGB")
    elif os.path.exists(base + ".start.png"):
        os.unlink(base + ".start.png")
    a = cov[..., None].astype(np.float64) / 255.0
    page = paper * (1 - a) + np.array(INK_RGB) * a
    icon = Image.fromarray(np.round(page).astype(np.uint8), "RGB").resize(ICON_SIZE, Image.LANCZOS)
    icon.save(base + ".icon.png", optimize=True)

    save(rainbow(index), base + ".rainbow.png", "RGB")
    return count


def write_list():
    pages = []
    for i, (name, _, fills) in enumerate(PICTURES):
        pages.append({
            "ID": i + 1,
            "Name": name.capitalize(),
            "pageScriptableObject": {
                "type": "FullPageConfigSO" if fills else "PageConfigSO",
                "streamingAssetPath": "pages/" + name,
                "version": 0,
            },
            "RainbowImage": "pages/%s.rainbow.png" % name,
        })
    with open(os.path.join(OUT, "pages.json"), "w") as f:
        json.dump({"m_ColoringPages": pages}, f, indent=2)
        f.write("\n")


def contact_sheet(path):
    """The page icons on one picture, four to a row."""
    cols, pad = 4, 24
    w, h = ICON_SIZE
    rows = (len(PICTURES) + cols - 1) // cols
    sheet = Image.new("RGB", (cols * (w + pad) + pad, rows * (h + pad) + pad), hex_rgb("#FFF6E5"))
    for i, (name, _, _) in enumerate(PICTURES):
        icon = Image.open(os.path.join(OUT, name + ".icon.png")).convert("RGB")
        sheet.paste(icon, (pad + (i % cols) * (w + pad), pad + (i // cols) * (h + pad)))
    sheet.save(path, optimize=True)


def parts_strip(path, name="cat"):
    """One page's files side by side: outline on paper, region picture, start
    picture (or paper), rainbow image."""
    w, h, pad = 440, 310, 16
    base = os.path.join(OUT, name)
    outline = Image.open(base + ".outline.png").convert("RGBA")
    paper = Image.new("RGBA", outline.size, (255, 255, 255, 255))
    pictures = [Image.alpha_composite(paper, outline), Image.open(base + ".regions.png"),
                Image.open(base + ".start.png") if os.path.exists(base + ".start.png") else paper,
                Image.open(base + ".rainbow.png")]
    strip = Image.new("RGB", (4 * (w + pad) + pad, h + 2 * pad), hex_rgb("#FFF6E5"))
    for i, im in enumerate(pictures):
        strip.paste(im.convert("RGB").resize((w, h), Image.LANCZOS), (pad + i * (w + pad), pad))
    strip.save(path, optimize=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--only")
    parser.add_argument("--sheet")
    parser.add_argument("--parts", help="writes one page's files side by side (the house page)")
    args = parser.parse_args()
    os.makedirs(OUT, exist_ok=True)
    for i, (name, draw, fills) in enumerate(PICTURES):
        if args.only and args.only != name:
            continue
        count = make_page(i, name, draw, fills)
        print("%-10s %3d areas" % (name, count))
    write_list()
    if args.sheet:
        contact_sheet(args.sheet)
    if args.parts:
        parts_strip(args.parts, "house")


if __name__ == "__main__":
    main()
