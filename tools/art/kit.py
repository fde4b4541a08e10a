"""Shared drawing kit of the art generators: the house palette, SVG helpers
in the game's style (rounded shapes, thick dark outlines, soft highlights)
and rendering through rsvg-convert.
"""

import math
import os
import subprocess
import tempfile

INK = "#2B2340"
YELLOW = "#FFC93C"
CORAL = "#FF6F61"
SKY = "#4FC3F7"
GRASS = "#7ED957"
LILAC = "#B388FF"
ORANGE = "#FF9F43"
PINK = "#FF8FB1"
WHITE = "#FFFFFF"
CREAM = "#FFF6E5"

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")


def _attrs(attrs):
    out = []
    for k, v in attrs.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        out.append('%s="%s"' % (k, v))
    return " ".join(out)


def el(tag, **attrs):
    return "<%s %s/>" % (tag, _attrs(attrs))


def group(children, **attrs):
    return "<g %s>%s</g>" % (_attrs(attrs), "".join(children))


def svg(width, height, children, defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
            '<defs>%s</defs>%s</svg>') % (width, height, width, height, defs, "".join(children))


def darker(hex_colour, f=0.78):
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    return "#%02X%02X%02X" % (int(r * f), int(g * f), int(b * f))


def lighter(hex_colour, f=0.45):
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    return "#%02X%02X%02X" % tuple(int(c + (255 - c) * f) for c in (r, g, b))


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def poly_d(pts, close=True):
    d = "M" + " L".join("%.1f,%.1f" % p for p in pts)
    return d + (" Z" if close else "")


def rounded_poly_d(pts, radius):
    """Closed polygon with every corner rounded by a quadratic curve."""
    n = len(pts)
    d = []
    for i in range(n):
        p0, p1, p2 = pts[i - 1], pts[i], pts[(i + 1) % n]
        def towards(a, b, r):
            dx, dy = b[0] - a[0], b[1] - a[1]
            ln = math.hypot(dx, dy) or 1
            r = min(r, ln / 2.2)
            return (a[0] + dx / ln * r, a[1] + dy / ln * r)
        a = towards(p1, p0, radius)
        b = towards(p1, p2, radius)
        d.append(("M" if i == 0 else "L") + "%.1f,%.1f Q%.1f,%.1f %.1f,%.1f" % (a[0], a[1], p1[0], p1[1], b[0], b[1]))
    return " ".join(d) + " Z"


def render(svg_text, out_path, width=None, height=None):
    """Renders SVG text to a PNG file with rsvg-convert."""
    os.makedirs(os.path.dirname(out_path), exist_ok=True)
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as f:
        f.write(svg_text)
        name = f.name
    cmd = ["rsvg-convert", "-f", "png", "-o", out_path]
    if width:
        cmd += ["-w", str(width)]
    if height:
        cmd += ["-h", str(height)]
    subprocess.run(cmd + [name], check=True)
    os.unlink(name)


def optimise_png(path):
    """Re-saves a PNG with maximum zlib compression and no metadata (keeps pixels)."""
    from PIL import Image
    im = Image.open(path)
    im.load()
    im.save(path, optimize=True)
