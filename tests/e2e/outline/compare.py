"""Compares the colouring page on a screenshot with the page's outline
picture: on a grid over the page's rectangle, the screenshot's lightness
must lie within what the outline (over the white page, box-averaged over one
screen pixel's footprint) gives there or up to a pixel and a half away:
renderers place and filter a scaled picture a little differently, but a
line missing, doubled or moved is found. At most 1 % of the points may
differ. Usage: compare.py SHOT.png OUTLINE.png X Y W H LABEL PROBE_DIR"""
import sys
sys.path.insert(0, sys.argv[8])
from png_probe import read_png

shot, outline = read_png(sys.argv[1]), read_png(sys.argv[2])
x0, y0, w, h = map(int, sys.argv[3:7])
label = sys.argv[7]
sw, shh, sbpp, srows = shot
ow, oh, obpp, orows = outline


def outline_lightness(u0, v0, u1, v1):
    total, n = 0.0, 0
    for v in range(int(v0), max(int(v0) + 1, int(v1))):
        row = orows[min(oh - 1, v)]
        for u in range(int(u0), max(int(u0) + 1, int(u1))):
            i = min(ow - 1, u) * obpp
            a = row[i + 3] / 255 if obpp == 4 else 1
            lum = (row[i] + row[i + 1] + row[i + 2]) / 3
            total += 255 * (1 - a) + lum * a
            n += 1
    return total / n


checked = wrong = 0
samples = []
# Inside the page's edge by a few pixels (the board frame's shadow reaches over it).
for gy in range(4, 156):
    py = y0 + 4 + (h - 8) * gy / 160
    for gx in range(4, 236):
        px = x0 + 4 + (w - 8) * gx / 240
        ix, iy = int(px), int(py)
        wants = []
        for dy in (-1.5, 0, 1.5):
            for dx in (-1.5, 0, 1.5):
                u0, v0 = (ix + dx - x0) * ow / w, (iy + dy - y0) * oh / h
                u1, v1 = (ix + dx + 1 - x0) * ow / w, (iy + dy + 1 - y0) * oh / h
                wants.append(outline_lightness(max(0, u0), max(0, v0), max(0, u1), max(0, v1)))
        i = ix * sbpp
        got = sum(srows[iy][i:i + 3]) / 3
        checked += 1
        if not min(wants) - 48 <= got <= max(wants) + 48:
            wrong += 1
            if len(samples) < 5:
                samples.append(f"({ix}, {iy}): {got:.0f}, outline {min(wants):.0f}..{max(wants):.0f}")
share = wrong / checked
print(f"{label}: {wrong} of {checked} points differ from the outline ({share:.2%})")
if share > 0.01:
    print("\n".join(samples))
    sys.exit(1)
