#!/usr/bin/python3
"""Makes the brush tip and pattern pictures under assets/brushes/.

Deterministic: a fixed random seed per picture, so running it again gives the
same files. Tips are white with the shape in the alpha channel (the brush's
colour tints them), except the stamps, which are coloured pictures (the stamp
brush draws with white, so their own colours show).

  tips/round.png         felt-tip: solid disc with a short soft edge
  tips/soft_round.png    airbrush-like disc fading from the centre
  tips/crayon.png        waxy disc with a ragged rim and uneven coverage
  tips/neon.png          bright core with a long glow (additive on a dark board)
  tips/solid.png         4 x 4 opaque white (the flood fill's page-sized swatch)
  tips/stamp_*.png       star, heart, flower, sun: coloured shapes with outlines
  patterns/paper_grain.png   crayon clipping mask: paper tooth, tiles seamlessly
  patterns/glitter_mask.png  glitter clipping mask: a nearly solid band with a grainy rim, tiles
  patterns/glitter_flakes.png glitter: iridescent flakes, white flecks and sparkles, tinted by the line colour
  patterns/rainbow.png       rainbow brush picture for blank pages (661 x 465)

Usage: tools/brushes/make_brushes.py [OUT_DIR]   (default: assets/brushes)
Needs Debian's python3-numpy and python3-pil.
"""

import math
import os
import sys

import numpy as np
from PIL import Image, ImageDraw

TIP = 256


def radius_grid(size):
    c = (size - 1) / 2.0
    y, x = np.mgrid[0:size, 0:size].astype(np.float64)
    return np.hypot(x - c, y - c) / (size / 2.0), x - c, y - c


def smoothstep(e0, e1, v):
    t = np.clip((v - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3 - 2 * t)


def white_alpha(alpha):
    a = np.clip(np.round(alpha * 255.0), 0, 255).astype(np.uint8)
    rgba = np.zeros(a.shape + (4,), np.uint8)
    rgba[..., :3] = 255
    rgba[..., 3] = a
    return Image.fromarray(rgba, "RGBA")


def periodic_noise(size, scale, rng):
    """Smooth noise that tiles: white noise low-passed in the frequency domain."""
    n = rng.standard_normal((size, size))
    f = np.fft.fft2(n)
    fy = np.fft.fftfreq(size)[:, None]
    fx = np.fft.fftfreq(size)[None, :]
    f *= np.exp(-(fx * fx + fy * fy) * (scale * scale))
    out = np.real(np.fft.ifft2(f))
    out -= out.min()
    return out / max(out.max(), 1e-9)


def round_tip():
    r, _, _ = radius_grid(TIP)
    return white_alpha(1.0 - smoothstep(0.78, 0.98, r))


def soft_round_tip():
    r, _, _ = radius_grid(TIP)
    return white_alpha((1.0 - smoothstep(0.0, 1.0, r)) ** 1.5)


def crayon_tip():
    rng = np.random.default_rng(11)
    r, dx, dy = radius_grid(TIP)
    ang = np.arctan2(dy, dx)
    rim = 0.86 + 0.05 * np.sin(ang * 7 + 1.3) + 0.03 * np.sin(ang * 13 + 0.4)
    rim += 0.04 * (periodic_noise(TIP, 40, rng) - 0.5)
    disc = 1.0 - smoothstep(rim - 0.06, rim, r)
    speckle = 0.55 + 0.45 * periodic_noise(TIP, 90, rng)
    fine = rng.random((TIP, TIP))
    alpha = disc * np.clip(speckle + 0.25 * (fine - 0.5), 0, 1)
    return white_alpha(alpha)


def neon_tip():
    r, _, _ = radius_grid(TIP)
    core = 1.0 - smoothstep(0.12, 0.26, r)
    glow = np.exp(-((r / 0.45) ** 2)) * 0.55 * (1.0 - smoothstep(0.85, 1.0, r))
    return white_alpha(np.clip(core + glow, 0, 1))


def solid_tip():
    return Image.new("RGBA", (4, 4), (255, 255, 255, 255))


def supersampled(draw_fn, size=TIP, ss=4):
    big = Image.new("RGBA", (size * ss, size * ss), (0, 0, 0, 0))
    draw_fn(ImageDraw.Draw(big), size * ss)
    return big.resize((size, size), Image.LANCZOS)


def star_points(cx, cy, r_out, r_in, n=5, rot=-math.pi / 2):
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def stamp_star():
    def d(g, s):
        c = s / 2
        g.polygon(star_points(c, c * 1.05, s * 0.47, s * 0.21), fill=(120, 70, 0, 255))
        g.polygon(star_points(c, c * 1.05, s * 0.40, s * 0.175), fill=(255, 205, 40, 255))
        g.ellipse([c - s * 0.12, c - s * 0.06, c - s * 0.04, c + s * 0.02], fill=(255, 250, 210, 255))
    return supersampled(d)


def heart_polygon(cx, cy, scale):
    pts = []
    for i in range(200):
        t = 2 * math.pi * i / 200
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((cx + x * scale, cy - y * scale))
    return pts


def stamp_heart():
    def d(g, s):
        c = s / 2
        g.polygon(heart_polygon(c, c * 0.95, s * 0.028), fill=(110, 0, 40, 255))
        g.polygon(heart_polygon(c, c * 0.95, s * 0.0235), fill=(240, 50, 110, 255))
        g.ellipse([c - s * 0.25, c - s * 0.22, c - s * 0.12, c - s * 0.10], fill=(255, 190, 215, 255))
    return supersampled(d)


def stamp_flower():
    def d(g, s):
        c = s / 2
        pr = s * 0.17
        for k in range(6):
            a = k * math.pi / 3
            px, py = c + math.cos(a) * s * 0.26, c + math.sin(a) * s * 0.26
            g.ellipse([px - pr - s * 0.025, py - pr - s * 0.025, px + pr + s * 0.025, py + pr + s * 0.025],
                      fill=(90, 20, 110, 255))
        for k in range(6):
            a = k * math.pi / 3
            px, py = c + math.cos(a) * s * 0.26, c + math.sin(a) * s * 0.26
            g.ellipse([px - pr, py - pr, px + pr, py + pr], fill=(190, 110, 240, 255))
        g.ellipse([c - s * 0.15, c - s * 0.15, c + s * 0.15, c + s * 0.15], fill=(120, 70, 0, 255))
        g.ellipse([c - s * 0.12, c - s * 0.12, c + s * 0.12, c + s * 0.12], fill=(255, 200, 40, 255))
    return supersampled(d)


def stamp_sun():
    def d(g, s):
        c = s / 2
        g.polygon(star_points(c, c, s * 0.48, s * 0.33, n=12, rot=0), fill=(150, 60, 0, 255))
        g.polygon(star_points(c, c, s * 0.43, s * 0.30, n=12, rot=0), fill=(255, 150, 30, 255))
        g.ellipse([c - s * 0.27, c - s * 0.27, c + s * 0.27, c + s * 0.27], fill=(150, 60, 0, 255))
        g.ellipse([c - s * 0.24, c - s * 0.24, c + s * 0.24, c + s * 0.24], fill=(255, 225, 60, 255))
        # a smile
        g.arc([c - s * 0.13, c - s * 0.08, c + s * 0.13, c + s * 0.14], 20, 160, fill=(150, 60, 0, 255),
              width=int(s * 0.03))
        for ex in (-0.08, 0.08):
            g.ellipse([c + s * ex - s * 0.025, c - s * 0.09, c + s * ex + s * 0.025, c - s * 0.03],
                      fill=(150, 60, 0, 255))
    return supersampled(d)


def paper_grain():
    rng = np.random.default_rng(23)
    size = 256
    tooth = periodic_noise(size, 6, rng) * 0.6 + periodic_noise(size, 20, rng) * 0.4
    alpha = smoothstep(0.36, 0.60, tooth)  # the low parts of the paper stay unpainted
    return white_alpha(0.08 + 0.92 * alpha)


def sparkle_centres(rng, count, size):
    return [(rng.random() * size, rng.random() * size, 4.5 + rng.random() * 4.0) for _ in range(count)]


def four_point_star(g, cx, cy, r, fill):
    g.polygon([(cx, cy - r), (cx + r * 0.2, cy - r * 0.2), (cx + r, cy), (cx + r * 0.2, cy + r * 0.2),
               (cx, cy + r), (cx - r * 0.2, cy + r * 0.2), (cx - r, cy), (cx - r * 0.2, cy - r * 0.2)], fill=fill)


def glitter_mask():
    """Coverage of the glitter band: nearly solid flakes with a grainy rim, so
    a stroke reads as a band and a tap as a clear dab."""
    rng = np.random.default_rng(37)
    size = 128
    grain = periodic_noise(size, 2.0, rng)
    return white_alpha(0.82 + 0.18 * smoothstep(0.2, 0.8, grain))


def glitter_flakes():
    """The glitter itself, tinted by the line colour. Flakes of shifting hue a
    little darker than the paint, so the brightest points stand out: tiny
    light-catching flecks and four-point sparkles in pure white (the paint's
    own colour once tinted). With white paint it is iridescent glitter."""
    rng = np.random.default_rng(41)
    size, cell, ss = 128, 2, 4
    n = size // cell
    import colorsys
    hues = rng.random((n, n))
    shine = rng.random((n, n))
    tinted = rng.random((n, n)) < 0.3
    rgb = np.zeros((n, n, 3))
    for j in range(n):
        for i in range(n):
            # mostly clear flakes at their own brightness; some gold, rose, aqua
            # and lilac ones, which make white paint iridescent
            h = (0.11, 0.93, 0.5, 0.75)[int(hues[j, i] * 4) % 4]
            v = 0.58 + 0.3 * shine[j, i] ** 1.5
            rgb[j, i] = colorsys.hsv_to_rgb(h, 0.45 if tinted[j, i] else 0.06, v)
    flecks = rng.random((n, n)) > 0.94
    rgb[flecks] = 1.0
    v = np.kron(rgb, np.ones((cell, cell, 1))) * 255.0
    base = Image.fromarray(np.clip(v, 0, 255).astype(np.uint8), "RGB").resize((size * ss, size * ss), Image.NEAREST)
    g = ImageDraw.Draw(base)
    S = size * ss
    for x, y, r in sparkle_centres(rng, 14, S):
        for ox in (-S, 0, S):
            for oy in (-S, 0, S):
                four_point_star(g, x + ox, y + oy, r * ss, (255, 255, 255))
    small = base.resize((size, size), Image.LANCZOS)
    out = np.dstack([np.asarray(small, np.uint8), np.full((size, size), 255, np.uint8)])
    return Image.fromarray(out, "RGBA")


def rainbow():
    w, h = 661, 465
    y, x = np.mgrid[0:h, 0:w].astype(np.float64)
    hue = ((x * 0.8 + y) / 260.0) % 1.0
    import colorsys
    lut = np.array([colorsys.hsv_to_rgb(i / 360.0, 0.85, 1.0) for i in range(360)]) * 255
    rgb = lut[(hue * 360).astype(int) % 360].astype(np.uint8)
    out = np.dstack([rgb, np.full((h, w), 255, np.uint8)])
    return Image.fromarray(out, "RGBA")


def save(img, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, optimize=True)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "assets",
                                                             "brushes")
    out = os.path.normpath(out)
    pictures = {
        "tips/round.png": round_tip,
        "tips/soft_round.png": soft_round_tip,
        "tips/crayon.png": crayon_tip,
        "tips/neon.png": neon_tip,
        "tips/solid.png": solid_tip,
        "tips/stamp_star.png": stamp_star,
        "tips/stamp_heart.png": stamp_heart,
        "tips/stamp_flower.png": stamp_flower,
        "tips/stamp_sun.png": stamp_sun,
        "patterns/paper_grain.png": paper_grain,
        "patterns/glitter_mask.png": glitter_mask,
        "patterns/glitter_flakes.png": glitter_flakes,
        "patterns/rainbow.png": rainbow,
    }
    for rel, make in pictures.items():
        save(make(), os.path.join(out, rel))
        print("wrote", os.path.join(out, rel))


if __name__ == "__main__":
    main()
