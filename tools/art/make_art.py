#!/usr/bin/python3
"""Makes the game's static art (user interface, home room, drawing scenes,
parent section, house adverts) as SVG rendered to PNG with rsvg-convert.

Outputs go to assets/ui, assets/home, assets/drawing, assets/parent and
assets/ads; assets/ui/sprites.json lists every picture with its size (and
the nine-slice border of stretchable panels), assets/home/frames.json the
gallery frame looks.

Usage: tools/art/make_art.py [--only PREFIX] [--sheet FILE.png]
"""

import argparse
import json
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import kit  # noqa: E402
from kit import (CORAL, CREAM, GRASS, INK, LILAC, ORANGE, PINK, SKY, WHITE, YELLOW,  # noqa: E402
                 darker, lighter, rounded_poly_d, star_points)

FONT = "Comic Neue"
RAINBOW = [CORAL, ORANGE, YELLOW, GRASS, SKY, LILAC, PINK]
SPRITES = []      # (path relative to assets/, width, height, border or None)


# --- drawing helpers -------------------------------------------------------------

def a(**attrs):
    out = []
    for k, v in attrs.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        if isinstance(v, float):
            v = "%.2f" % v
        out.append('%s="%s"' % (k, v))
    return " ".join(out)


def sh(tag, fill, sw=8, **attrs):
    """A shape in the house style: filled, thick dark outline, round joins."""
    stroke = INK if sw else None
    return "<%s %s/>" % (tag, a(fill=fill, stroke=stroke, stroke_width=sw or None, stroke_linejoin="round",
                                 stroke_linecap="round", **attrs))


def shadow(tag, dy=8, opacity=0.2, **attrs):
    return "<%s %s/>" % (tag, a(fill=INK, fill_opacity=opacity, transform="translate(0 %d)" % dy, **attrs))


def glint(cx, cy, rx, ry, rot=-25, opacity=0.45):
    """The soft highlight on the upper left of a shape."""
    return "<ellipse %s/>" % a(cx=cx, cy=cy, rx=rx, ry=ry, fill=WHITE, fill_opacity=opacity,
                               transform="rotate(%d %.1f %.1f)" % (rot, cx, cy))


def line(d, sw=8, colour=INK, **attrs):
    return "<path %s/>" % a(d=d, fill="none", stroke=colour, stroke_width=sw, stroke_linecap="round",
                            stroke_linejoin="round", **attrs)


def tube(d, w, fill=WHITE, sw=6):
    return line(d, w + 2 * sw) + line(d, w, fill)


def text(x, y, s, size, fill=WHITE, sw=8, anchor="middle", weight="bold"):
    esc = s.replace("&", "&amp;").replace("<", "&lt;").replace("'", "&#39;")
    return ('<text %s style="paint-order:stroke">%s</text>' %
            (a(x=x, y=y, font_family=FONT, font_weight=weight, font_size=size, text_anchor=anchor, fill=fill,
               stroke=INK if sw else None, stroke_width=sw or None, stroke_linejoin="round"), esc))


def g(children, **attrs):
    return "<g %s>%s</g>" % (a(**attrs), "".join(children))


def poly(pts, fill, sw=8, r=8, **attrs):
    return sh("path", fill, sw, d=rounded_poly_d(pts, r), **attrs)


def star(cx, cy, ro, fill, sw=6, ri=None, rot=-90):
    return poly(star_points(cx, cy, ro, ri or ro * 0.5, 5, rot), fill, sw, ro * 0.16)


def heart_d(cx, cy, s):
    return ("M%.1f,%.1f C%.1f,%.1f %.1f,%.1f %.1f,%.1f C%.1f,%.1f %.1f,%.1f %.1f,%.1f Z" %
            (cx, cy + s * 0.9, cx - s * 1.3, cy + 0.1 * s, cx - s * 0.7, cy - s * 0.9, cx, cy - s * 0.35,
             cx + s * 0.7, cy - s * 0.9, cx + s * 1.3, cy + 0.1 * s, cx, cy + s * 0.9))


def blur_defs():
    return ('<filter id="soft" x="-50%" y="-50%" width="200%" height="200%"><feGaussianBlur stdDeviation="10"/></filter>'
            '<filter id="glow" x="-50%" y="-50%" width="200%" height="200%"><feGaussianBlur stdDeviation="14"/></filter>'
            '<filter id="glowS" x="-50%" y="-50%" width="200%" height="200%"><feGaussianBlur stdDeviation="5"/></filter>')


def out(rel, w, h, children, border=None, defs=""):
    path = os.path.join(kit.ASSETS, rel)
    kit.render(kit.svg(w, h, children, blur_defs() + defs), path)
    kit.optimise_png(path)
    SPRITES.append((rel, w, h, border))


# --- icons (drawn in a 160 x 160 box, centred near (80, 80)) ------------------------

def icon_back():
    return [poly([(36, 80), (78, 40), (78, 64), (122, 64), (122, 96), (78, 96), (78, 120)], WHITE, 6, 8)]


def icon_tick():
    return [tube("M46,82 L72,108 L116,54", 18)]


def icon_undo():
    return [tube("M62,72 C84,50 122,58 120,92 C118,114 98,120 84,120", 15),
            poly([(36, 72), (70, 44), (74, 96)], WHITE, 6, 6)]


def icon_redo():
    return [g(icon_undo(), transform="translate(160 0) scale(-1 1)")]


def icon_clear():
    return [tube("M112,32 L84,80", 10, ORANGE),
            poly([(58, 74), (104, 96), (94, 128), (34, 110)], YELLOW, 6, 8),
            line("M50,104 L44,118 M64,110 L60,124 M78,114 L76,128", 5)]


def icon_close():
    return [tube("M54,54 L106,106", 18), tube("M106,54 L54,106", 18)]


def icon_new_page():
    return [sh("path", WHITE, 6, d="M46,34 L94,34 L114,54 L114,122 L46,122 Z"),
            line("M94,34 L94,54 L114,54", 6),
            sh("circle", GRASS, 6, cx=108, cy=112, r=24), line("M108,100 L108,124 M96,112 L120,112", 7, WHITE)]


def icon_parents():
    return [tube("M60,78 L60,62 C60,34 100,34 100,62 L100,78", 10, WHITE),
            sh("rect", YELLOW, 6, x=44, y=72, width=72, height=54, rx=12),
            sh("circle", INK, 0, cx=80, cy=94, r=8), sh("rect", INK, 0, x=76, y=96, width=8, height=16, rx=3)]


def icon_video():
    return [sh("rect", WHITE, 6, x=36, y=48, width=88, height=64, rx=16),
            poly([(70, 62), (98, 80), (70, 98)], CORAL, 5, 4)]


def icon_play():
    return [poly([(62, 44), (116, 80), (62, 116)], WHITE, 6, 6)]


def icon_save_replay():
    return [sh("rect", WHITE, 6, x=34, y=38, width=80, height=62, rx=10),
            poly([(62, 52), (90, 69), (62, 86)], CORAL, 4, 4),
            sh("circle", SKY, 6, cx=108, cy=110, r=24), line("M108,98 L108,120 M98,112 L108,122 L118,112", 6, WHITE)]


def icon_share():
    return [line("M46,86 L46,118 L114,118 L114,86", 22), line("M46,86 L46,118 L114,118 L114,86", 10, WHITE),
            tube("M80,100 L80,56", 10), poly([(58, 66), (80, 38), (102, 66)], WHITE, 6, 5)]


def icon_save_gallery():
    return [sh("rect", WHITE, 6, x=34, y=38, width=80, height=62, rx=10),
            poly([(42, 92), (64, 66), (80, 84), (92, 72), (106, 92)], GRASS, 4, 4),
            sh("circle", YELLOW, 4, cx=96, cy=56, r=8),
            sh("circle", SKY, 6, cx=108, cy=110, r=24), line("M108,98 L108,120 M98,112 L108,122 L118,112", 6, WHITE)]


def icon_delete():
    return [sh("rect", WHITE, 6, x=66, y=30, width=28, height=14, rx=6),
            sh("rect", WHITE, 6, x=42, y=42, width=76, height=16, rx=8),
            poly([(50, 60), (110, 60), (102, 126), (58, 126)], WHITE, 6, 8),
            line("M70,74 L72,112 M90,74 L88,112", 6)]


def icon_gallery():
    return [sh("rect", ORANGE, 6, x=32, y=38, width=96, height=84, rx=12),
            sh("rect", WHITE, 5, x=46, y=52, width=68, height=56, rx=6),
            poly([(52, 102), (70, 80), (82, 94), (92, 84), (108, 102)], GRASS, 4, 4),
            sh("circle", YELLOW, 4, cx=98, cy=66, r=7)]


def icon_info():
    return [sh("circle", WHITE, 6, cx=80, cy=46, r=12), sh("rect", WHITE, 6, x=68, y=68, width=24, height=56, rx=12)]


def icon_question():
    return [text(80, 122, "?", 120, WHITE, 8)]


def icon_star():
    return [star(80, 84, 46, YELLOW, 6)]


def icon_games():
    out = []
    for i, c in enumerate([CORAL, SKY, GRASS, YELLOW]):
        x, y = 40 + (i % 2) * 42, 40 + (i // 2) * 42
        out.append(sh("rect", c, 5, x=x, y=y, width=36, height=36, rx=10))
    return out


def icon_music():
    return [tube("M98,40 L98,104", 8), tube("M98,40 C112,48 122,54 120,72", 8),
            sh("ellipse", WHITE, 6, cx=82, cy=108, rx=20, ry=15, transform="rotate(-20 82 108)"),
            tube("M62,52 L62,110", 8, WHITE),
            sh("ellipse", WHITE, 6, cx=48, cy=114, rx=18, ry=14, transform="rotate(-20 48 114)")]


def icon_sound():
    return [poly([(34, 66), (56, 66), (82, 42), (82, 118), (56, 94), (34, 94)], WHITE, 6, 6),
            line("M98,62 Q110,80 98,98", 12), line("M98,62 Q110,80 98,98", 6, WHITE),
            line("M112,48 Q134,80 112,112", 12), line("M112,48 Q134,80 112,112", 6, WHITE)]


def round_button(rel, colour, icon, size=160):
    s = size / 160.0
    body = [shadow("circle", 8, cx=80, cy=80, r=68), sh("circle", colour, 8, cx=80, cy=80, r=68),
            glint(58, 48, 30, 16)] + icon
    out(rel, size, size, [g(body, transform="scale(%.4f)" % s)])


# --- user interface ----------------------------------------------------------------

def ui():
    buttons = [
        ("back", SKY, icon_back), ("save", GRASS, icon_tick), ("undo", LILAC, icon_undo),
        ("redo", LILAC, icon_redo), ("clear", ORANGE, icon_clear), ("close", CORAL, icon_close),
        ("new_page", SKY, icon_new_page), ("parents", LILAC, icon_parents), ("video", CORAL, icon_video),
        ("share", SKY, icon_share), ("save_to_gallery", GRASS, icon_save_gallery), ("delete", CORAL, icon_delete),
        ("play", GRASS, icon_play), ("save_replay", GRASS, icon_save_replay),
    ]
    for name, colour, icon in buttons:
        round_button("ui/buttons/%s.png" % name, colour, icon())

    # Colour swatch: a paint blob drawn white so the game tints it, plus an
    # overlay with its outline and shine, and the ring of the chosen one.
    blob = ("M60,14 C86,12 104,28 106,52 C110,70 100,92 84,102 C70,112 50,110 36,102 C18,92 10,72 14,52 "
            "C16,30 36,16 60,14 Z")
    out("ui/swatch/swatch_fill.png", 120, 120, [sh("path", WHITE, 0, d=blob)])
    out("ui/swatch/swatch_outline.png", 120, 120, [sh("path", "none", 8, d=blob), glint(44, 38, 18, 10)])
    out("ui/swatch/swatch_selected.png", 140, 140, [sh("circle", "none", 0, cx=70, cy=70, r=62),
                                                     line("M70,8 A62,62 0 1 1 69.9,8", 10, WHITE),
                                                     line("M70,2 A68,68 0 1 1 69.9,2", 4),
                                                     line("M70,14 A56,56 0 1 1 69.9,14", 4)])
    write_palette()
    out("ui/swatch/palette_panel.png", 280, 900, [shadow("rect", 10, x=10, y=10, width=260, height=870, rx=60),
                                                   sh("rect", CREAM, 8, x=10, y=10, width=260, height=870, rx=60),
                                                   glint(80, 70, 50, 18, -10, 0.6)], border=70)

    # Brush size marks: ink dots of growing size on a white disc, and their ring.
    for i, r in enumerate((8, 14, 21, 30), start=1):
        out("ui/size/size_%d.png" % i, 100, 100, [sh("circle", WHITE, 6, cx=50, cy=50, r=44),
                                                   sh("circle", INK, 0, cx=50, cy=50, r=r)])
    out("ui/size/size_selected.png", 116, 116, [line("M58,8 A50,50 0 1 1 57.9,8", 10, YELLOW),
                                                line("M58,2 A56,56 0 1 1 57.9,2", 4),
                                                line("M58,14 A44,44 0 1 1 57.9,14", 4)])
    out("ui/size/size_panel.png", 540, 140, [shadow("rect", 8, x=8, y=8, width=524, height=120, rx=60),
                                             sh("rect", CREAM, 8, x=8, y=8, width=524, height=120, rx=60)],
        border=64)

    # Popup panel (nine-slice: corners of 90 px) with its header ribbon.
    out("ui/popup/popup_panel.png", 1600, 1000, [
        shadow("rect", 14, x=16, y=40, width=1568, height=944, rx=80),
        sh("rect", CREAM, 10, x=16, y=40, width=1568, height=944, rx=80),
        sh("rect", "none", 0, x=40, y=64, width=1520, height=896, rx=64),
        line("M96,70 L1504,70", 6, WHITE, stroke_opacity=0.7)], border=96)
    out("ui/popup/popup_header.png", 800, 160, [
        poly([(20, 40), (100, 40), (70, 80), (100, 120), (20, 120)], darker(CORAL), 8, 10),
        poly([(780, 40), (700, 40), (730, 80), (700, 120), (780, 120)], darker(CORAL), 8, 10),
        sh("rect", CORAL, 8, x=70, y=16, width=660, height=112, rx=40), glint(200, 44, 90, 12, 0, 0.4)])
    out("ui/popup/page_tile.png", 460, 350, [
        shadow("rect", 10, x=10, y=10, width=440, height=320, rx=36),
        sh("rect", WHITE, 8, x=10, y=10, width=440, height=320, rx=36),
        sh("rect", "#F3EEFF", 0, x=30, y=30, width=400, height=282, rx=18)])
    out("ui/popup/page_tile_new.png", 460, 350, [
        shadow("rect", 10, x=10, y=10, width=440, height=320, rx=36),
        sh("rect", lighter(GRASS, 0.7), 8, x=10, y=10, width=440, height=320, rx=36,
           stroke_dasharray="1 0"),
        sh("circle", GRASS, 8, cx=230, cy=150, r=80), glint(206, 110, 34, 16),
        tube("M230,110 L230,190", 24, WHITE), tube("M190,150 L270,150", 24, WHITE),
        text(230, 290, "New page", 48, INK, 0)])
    out("ui/popup/tile_selected.png", 480, 370, [
        sh("rect", "none", 0, x=0, y=0, width=480, height=370),
        line("M46,6 L434,6 Q474,6 474,46 L474,324 Q474,364 434,364 L46,364 Q6,364 6,324 L6,46 Q6,6 46,6 Z",
             10, YELLOW)])

    # Scroll bars (nine-slice along their length).
    out("ui/scroll/scroll_track_v.png", 40, 600, [sh("rect", lighter(LILAC, 0.6), 6, x=4, y=4, width=32,
                                                      height=592, rx=16)], border=20)
    out("ui/scroll/scroll_handle_v.png", 40, 160, [sh("rect", LILAC, 6, x=4, y=4, width=32, height=152, rx=16),
                                                    glint(16, 40, 5, 20, 0)], border=20)
    out("ui/scroll/scroll_track_h.png", 600, 40, [sh("rect", lighter(LILAC, 0.6), 6, x=4, y=4, width=592,
                                                      height=32, rx=16)], border=20)
    out("ui/scroll/scroll_handle_h.png", 160, 40, [sh("rect", LILAC, 6, x=4, y=4, width=152, height=32, rx=16),
                                                    glint(40, 15, 20, 5, 0)], border=20)

    # Loading spinner (the game turns it) and progress bar.
    dots = []
    for i in range(8):
        ang = math.radians(i * 45 - 90)
        r = 14 + i * 1.6
        dots.append(sh("circle", RAINBOW[i % 7], 6, cx=100 + 68 * math.cos(ang), cy=100 + 68 * math.sin(ang), r=r))
    out("ui/loading/spinner.png", 200, 200, dots)
    # Splash and loading screen: the title and a calm background behind it.
    logo = []
    for i, c in enumerate(RAINBOW):
        r = 330 - i * 24
        d = "M%d,330 A%d,%d 0 0 1 %d,330" % (600 - r, r, r * 0.7, 600 + r)
        logo += [line(d, 30, INK), line(d, 22, c)]
    logo += [text(600, 300, "Kivvo", 220, YELLOW, 18), text(600, 400, "Drawing & Coloring Game", 72, WHITE, 12)]
    out("ui/loading/logo.png", 1200, 440, logo)
    rng = random.Random(9)
    bg = [sh("rect", lighter(LILAC, 0.75), 0, x=0, y=0, width=1920, height=1080)]
    for i in range(40):
        bg.append(sh("circle", RAINBOW[i % 7], 0, cx=rng.uniform(0, 1920), cy=rng.uniform(0, 1080),
                     r=rng.uniform(24, 80), fill_opacity=0.25))
    for i in range(18):
        bg.append(poly(star_points(rng.uniform(0, 1920), rng.uniform(0, 1080), 22, 10), WHITE, 0, 4, fill_opacity=0.8))
    out("ui/loading/loading_bg.png", 1920, 1080, bg)
    out("ui/loading/progress_bar_bg.png", 1000, 90, [shadow("rect", 6, x=6, y=6, width=988, height=74, rx=37),
                                                     sh("rect", WHITE, 8, x=6, y=6, width=988, height=74, rx=37)],
        border=45)
    stripes = []
    for i in range(-2, 34):
        x = i * 32
        stripes.append(sh("path", RAINBOW[i % 7], 0, d="M%d,0 L%d,0 L%d,60 L%d,60 Z" % (x, x + 32, x + 12, x - 20)))
    out("ui/loading/progress_bar_fill.png", 960, 60, [
        '<clipPath id="bar"><rect x="0" y="0" width="960" height="60" rx="30"/></clipPath>',
        g(stripes + [glint(480, 16, 440, 8, 0, 0.4)], clip_path="url(#bar)")], border=30)


PALETTE = [
    ("Red", "#E8373C"), ("Coral", CORAL), ("Orange", ORANGE), ("Yellow", YELLOW), ("Lime", "#C6E83C"),
    ("Green", "#3CB64B"), ("Grass", GRASS), ("Teal", "#2EC4B6"), ("Sky", SKY), ("Blue", "#2F6FE4"),
    ("Lilac", LILAC), ("Purple", "#8E44D9"), ("Pink", PINK), ("Magenta", "#E83C9A"), ("Peach", "#FFC7A0"),
    ("Brown", "#9C5B32"), ("Grey", "#9E9AA8"), ("Black", "#2B2340"), ("White", "#FFFFFF"),
]
NEON_PALETTE = [
    ("Neon Pink", "#FF4FD8"), ("Neon Red", "#FF4F64"), ("Neon Orange", "#FF9A3C"), ("Neon Yellow", "#FFE94F"),
    ("Neon Green", "#B6FF4F"), ("Neon Cyan", "#4FF0FF"), ("Neon Blue", "#4F8BFF"), ("Neon Violet", "#B44FFF"),
    ("Neon White", "#FFFFFF"),
]


def write_palette():
    """Colours of the palette toggles, as the line colour takes them (floats 0..1)."""
    def entry(name, hex_colour):
        r, g_, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
        return {"Name": name, "Color": [round(r / 255.0, 4), round(g_ / 255.0, 4), round(b / 255.0, 4), 1.0]}
    with open(os.path.join(kit.ASSETS, "ui", "palette.json"), "w") as f:
        json.dump({"m_Colors": [entry(*c) for c in PALETTE], "m_NeonColors": [entry(*c) for c in NEON_PALETTE]},
                  f, indent=1)
        f.write("\n")


# --- home screen ---------------------------------------------------------------------

def bunting(x0, x1, y, sag, colours, size=46):
    parts = [line("M%d,%d Q%d,%d %d,%d" % (x0, y, (x0 + x1) / 2, y + sag * 2, x1, y), 6)]
    n = int((x1 - x0) / (size * 1.6))
    for i in range(1, n):
        t = i / n
        x = x0 + (x1 - x0) * t
        yy = (1 - t) ** 2 * y + 2 * (1 - t) * t * (y + sag * 2) + t ** 2 * y
        parts.append(poly([(x - size / 2, yy), (x + size / 2, yy), (x, yy + size * 1.1)], colours[i % len(colours)],
                          6, 6))
    return parts


def room():
    W, H = 2048, 1152
    parts = [sh("rect", "#FFF1C7", 0, x=0, y=0, width=W, height=840)]
    for x in range(0, W, 128):
        parts.append(sh("rect", "#FFE7A6", 0, x=x, y=0, width=64, height=840))
    # a quiet wallpaper pattern: little stars and dots between the stripes
    for row, y in enumerate(range(150, 800, 110)):
        for x in range(96 + (row % 2) * 64, W, 128):
            if row % 2:
                parts.append(sh("circle", WHITE, 0, cx=x, cy=y, r=7, fill_opacity=0.8))
            else:
                parts.append(poly(star_points(x, y, 13, 6), WHITE, 0, 3, fill_opacity=0.8))
    # window with the sky, a sun and a cloud, between two curtains
    parts += [shadow("rect", 12, x=130, y=150, width=360, height=330, rx=40),
              sh("rect", "#F6D7A7", 10, x=130, y=150, width=360, height=330, rx=40),
              sh("rect", lighter(SKY, 0.35), 8, x=160, y=180, width=300, height=270, rx=24),
              sh("circle", YELLOW, 6, cx=390, cy=250, r=40), glint(378, 236, 14, 8),
              sh("ellipse", WHITE, 6, cx=250, cy=340, rx=70, ry=30),
              sh("circle", WHITE, 0, cx=240, cy=322, r=32),
              line("M310,180 L310,450 M160,315 L460,315", 10, "#F6D7A7"), line("M310,180 L310,450 M160,315 L460,315", 4),
              sh("rect", CORAL, 8, x=110, y=480, width=400, height=36, rx=18)]
    for side in (-1, 1):
        x0 = 310 + side * 215
        d = ("M%d,120 L%d,120 C%d,260 %d,420 %d,560 Q%d,590 %d,560 C%d,420 %d,260 %d,120 Z" %
             (x0 - 45, x0 + 45, x0 + 45 - side * 30, x0 + 45 - side * 10, x0 + 45, x0, x0 - 45, x0 - 45 - side * 10,
              x0 - 45 - side * 30, x0 - 45))
        parts += [sh("path", PINK, 8, d=d), line("M%d,140 C%d,300 %d,420 %d,550" % (x0, x0 - side * 8, x0, x0), 5,
                                                  darker(PINK, 0.85)),
                  sh("rect", LILAC, 6, x=x0 - 52, y=300, width=104, height=24, rx=12)]
    parts += [sh("rect", "#B07A4A", 8, x=90, y=108, width=440, height=22, rx=11),
              sh("circle", ORANGE, 6, cx=90, cy=119, r=18), sh("circle", ORANGE, 6, cx=530, cy=119, r=18)]
    # a little shelf with plants on the right
    parts += [sh("rect", "#E9A86B", 8, x=1640, y=330, width=330, height=30, rx=12)]
    for x, c in ((1690, CORAL), (1790, SKY), (1900, LILAC)):
        parts += [line("M%d,330 Q%d,260 %d,240" % (x, x - 20, x - 40), 8, GRASS),
                  line("M%d,330 Q%d,250 %d,230" % (x, x + 30, x + 36), 8, GRASS),
                  sh("ellipse", GRASS, 6, cx=x - 40, cy=236, rx=16, ry=10, transform="rotate(-30 %d 236)" % (x - 40)),
                  sh("ellipse", GRASS, 6, cx=x + 36, cy=228, rx=16, ry=10, transform="rotate(30 %d 228)" % (x + 36)),
                  poly([(x - 34, 270), (x + 34, 270), (x + 24, 332), (x - 24, 332)], c, 8, 8),
                  glint(x - 14, 286, 10, 5, 0)]
    # a round lamp hanging from the ceiling, with its warm light
    parts += ['<ellipse cx="1024" cy="330" rx="260" ry="150" fill="#FFF7C9" fill-opacity="0.7" filter="url(#soft)"/>',
              line("M1024,0 L1024,180", 6),
              sh("path", YELLOW, 8, d="M944,250 C944,180 1104,180 1104,250 Z"),
              sh("rect", ORANGE, 6, x=1004, y=172, width=40, height=18, rx=6), glint(990, 212, 24, 8, -10)]
    parts += bunting(40, 2008, 40, 40, RAINBOW)
    # skirting board, floor planks and a round rug
    parts += [sh("rect", lighter(LILAC, 0.55), 0, x=0, y=816, width=W, height=44), line("M-10,816 L2060,816", 8),
              line("M-10,860 L2060,860", 8), sh("rect", "#F2B878", 0, x=0, y=864, width=W, height=H - 864)]
    for row, y in enumerate(range(864, H, 72)):
        parts.append(line("M0,%d L%d,%d" % (y, W, y), 4, "#D99553"))
        for x in range(-200 + (row % 2) * 180, W, 360):
            parts.append(line("M%d,%d L%d,%d" % (x, y, x, y + 72), 4, "#D99553"))
    parts += [shadow("ellipse", 10, cx=1024, cy=1010, rx=620, ry=110),
              sh("ellipse", PINK, 8, cx=1024, cy=1000, rx=620, ry=110),
              sh("ellipse", "none", 6, cx=1024, cy=1000, rx=540, ry=84, stroke_dasharray="24 18"),
              sh("ellipse", lighter(PINK, 0.4), 0, cx=1024, cy=1000, rx=420, ry=60)]
    out("home/room.png", W, H, parts)


# The room's wall and floor continued on every side, drawn behind the room so
# that screens wider or taller than the room picture show more room, not a
# border. Patterns line up with room(): the room sits at (ROOM_BLEED_X, ROOM_BLEED_Y).
ROOM_BLEED_X, ROOM_BLEED_Y = 400, 256


def room_surround():
    RW, RH = 2048, 1152
    bx, by = ROOM_BLEED_X, ROOM_BLEED_Y
    W, H = RW + 2 * bx, RH + 2 * by
    wall_bottom = by + 840
    parts = [sh("rect", "#FFF1C7", 0, x=0, y=0, width=W, height=wall_bottom)]
    for x in range(bx % 128 - 128, W, 128):
        parts.append(sh("rect", "#FFE7A6", 0, x=x, y=0, width=64, height=wall_bottom))
    for row in range(-3, 6):
        y = by + 150 + 110 * row
        for x in range(bx + 96 + (row % 2) * 64 - 128 * 4, W, 128):
            if row % 2:
                parts.append(sh("circle", WHITE, 0, cx=x, cy=y, r=7, fill_opacity=0.8))
            else:
                parts.append(poly(star_points(x, y, 13, 6), WHITE, 0, 3, fill_opacity=0.8))
    parts.append(line("M%d,-10 L%d,%d" % (bx + 1024, bx + 1024, by + 2), 6))
    parts += [sh("rect", lighter(LILAC, 0.55), 0, x=0, y=by + 816, width=W, height=44),
              line("M-10,%d L%d,%d" % (by + 816, W + 10, by + 816), 8),
              line("M-10,%d L%d,%d" % (by + 860, W + 10, by + 860), 8),
              sh("rect", "#F2B878", 0, x=0, y=by + 864, width=W, height=H - by - 864)]
    for row, y in enumerate(range(by + 864, H, 72)):
        parts.append(line("M0,%d L%d,%d" % (y, W, y), 4, "#D99553"))
        for x in range(bx - 200 + (row % 2) * 180 - 360 * 2, W, 360):
            parts.append(line("M%d,%d L%d,%d" % (x, y, x, y + 72), 4, "#D99553"))
    out("home/room_surround.png", W, H, parts)


# The wall's top corners stay clear of lamps and bunting at every screen
# shape: the gallery's buttons stand there.
GALLERY_LAMPS = (620, 1024, 1428)
# One string of the gallery's bunting; the game hangs it between the corner
# buttons and the sign (the right one mirrored), as its own picture so that
# the layout can keep it off the buttons.
BUNTING_W, BUNTING_H = 280, 100


def gallery_wall():
    W, H = 2048, 1152
    parts = [sh("rect", "#EFE6FF", 0, x=0, y=0, width=W, height=H)]
    for y in range(0, 860, 96):
        parts.append(line("M0,%d L%d,%d" % (y, W, y), 3, WHITE))
    for x in GALLERY_LAMPS:
        parts += ['<path d="M%d,120 L%d,560 L%d,560 Z" fill="#FFF7C9" fill-opacity="0.55" filter="url(#soft)"/>' %
                  (x, x - 180, x + 180),
                  poly([(x - 40, 100), (x + 40, 100), (x + 26, 140), (x - 26, 140)], darker(LILAC), 6, 6)]
    parts += [line("M0,96 L2048,96", 8), sh("rect", lighter(LILAC, 0.2), 0, x=0, y=0, width=W, height=92)]
    parts += [shadow("rect", 10, x=724, y=10, width=600, height=120, rx=40),
              sh("rect", YELLOW, 8, x=724, y=10, width=600, height=120, rx=40),
              text(1024, 94, "Our Art Gallery", 72, WHITE, 10)]
    parts += [sh("rect", WHITE, 0, x=0, y=1010, width=W, height=142), line("M-10,1010 L2060,1010", 8),
              sh("rect", "#C9B6F2", 0, x=0, y=1040, width=W, height=112), line("M-10,1040 L2060,1040", 8)]
    out("home/gallery_wall.png", W, H, parts)
    out("home/gallery_bunting.png", BUNTING_W, BUNTING_H,
        bunting(10, BUNTING_W - 10, 14, 22, [PINK, SKY, YELLOW, GRASS], 40))


FRAME_W, FRAME_H = 480, 420
WINDOW = (60, 96, 360, 254)      # x, y, w, h of the picture inside an untilted frame


def frame_look(name, tilt, body):
    """A frame look: hanging string, the board drawn by `body`, tilted by `tilt` degrees
    (counter-clockwise on screen, as the engine's rotation about z)."""
    cx, cy = FRAME_W / 2, 96 + 254 / 2
    x, y, w, h = WINDOW
    inner = [sh("rect", WHITE, 6, x=x, y=y, width=w, height=h, rx=10)]
    parts = [line("M%.1f,%.1f L%.1f,18 L%.1f,%.1f" % (cx - 120, y - 20, cx, cx + 120, y - 20), 5),
             sh("circle", "#9C8FB8", 5, cx=cx, cy=18, r=10)]
    parts.append(g(body(x, y, w, h) + inner, transform="rotate(%.1f %.1f %.1f)" % (-tilt, cx, cy)))
    out("home/frames/%s.png" % name, FRAME_W, FRAME_H, parts)
    return {"Name": name, "FrameSprite": "home/frames/%s.png" % name, "RotationZ": tilt,
            "Window": {"x": x, "y": y, "w": w, "h": h}}


def frames():
    def board(colour, pad=34, rx=26, extra=()):
        def draw(x, y, w, h):
            return [shadow("rect", 10, x=x - pad, y=y - pad, width=w + 2 * pad, height=h + 2 * pad, rx=rx),
                    sh("rect", colour, 8, x=x - pad, y=y - pad, width=w + 2 * pad, height=h + 2 * pad, rx=rx),
                    glint(x + 30, y - pad + 14, 60, 7, 0, 0.5)] + [e(x, y, w, h) for e in extra]
        return draw

    def wood_grain(x, y, w, h):
        return g([line("M%d,%d L%d,%d" % (x - 20, y - 16, x + w + 20, y - 16), 3, darker(ORANGE, 0.8)),
                  line("M%d,%d L%d,%d" % (x - 20, y + h + 16, x + w + 20, y + h + 16), 3, darker(ORANGE, 0.8))])

    def scallops(colour):
        def draw(x, y, w, h):
            bumps = []
            for i in range(9):
                bumps.append(sh("circle", colour, 6, cx=x + i * w / 8, cy=y - 30, r=18))
                bumps.append(sh("circle", colour, 6, cx=x + i * w / 8, cy=y + h + 30, r=18))
            for i in range(1, 6):
                bumps.append(sh("circle", colour, 6, cx=x - 30, cy=y + i * h / 6, r=18))
                bumps.append(sh("circle", colour, 6, cx=x + w + 30, cy=y + i * h / 6, r=18))
            return g(bumps)
        return draw

    def crayons(x, y, w, h):
        out_ = []
        for (x0, y0, x1, y1, c) in ((x - 40, y - 30, x + w + 40, y - 30, CORAL), (x - 40, y + h + 30, x + w + 40, y + h + 30, SKY),
                                    (x - 30, y - 40, x - 30, y + h + 40, GRASS), (x + w + 30, y - 40, x + w + 30, y + h + 40, YELLOW)):
            out_ += [tube("M%d,%d L%d,%d" % (x0, y0, x1, y1), 34, c, 7)]
        return g(out_)

    def stars_on(x, y, w, h):
        pts = [(x - 16, y - 16), (x + w + 16, y - 16), (x - 16, y + h + 16), (x + w + 16, y + h + 16),
               (x + w / 2, y - 18), (x + w / 2, y + h + 18)]
        return g([star(px, py, 26, YELLOW, 5) for px, py in pts])

    def flowers_on(x, y, w, h):
        out_ = []
        for px, py in ((x - 12, y - 12), (x + w + 12, y + h + 12), (x + w + 12, y - 12), (x - 12, y + h + 12)):
            for i in range(5):
                ang = math.radians(i * 72)
                out_.append(sh("circle", PINK if (px < x + 10) == (py < y + 10) else WHITE, 5,
                               cx=px + 20 * math.cos(ang), cy=py + 20 * math.sin(ang), r=14))
            out_.append(sh("circle", YELLOW, 5, cx=px, cy=py, r=12))
        return g(out_)

    def hearts_on(x, y, w, h):
        pts = [(x + w * t, y - 17) for t in (0.15, 0.5, 0.85)] + [(x + w * t, y + h + 17) for t in (0.15, 0.5, 0.85)]
        return g([sh("path", CORAL, 5, d=heart_d(px, py, 16)) for px, py in pts])

    def rainbow_ring(x, y, w, h):
        rings = []
        for i, c in enumerate(RAINBOW[:5]):
            p = 40 - i * 7
            rings.append(sh("rect", c, 0 if i else 8, x=x - p, y=y - p, width=w + 2 * p, height=h + 2 * p, rx=26 - i * 3))
        return g(rings)

    def cloud_puffs(x, y, w, h):
        puffs = []
        for i in range(8):
            puffs.append(("circle", x + i * w / 7, y - 18, 25))
            puffs.append(("circle", x + i * w / 7, y + h + 18, 25))
        for i in range(1, 5):
            puffs.append(("circle", x - 18, y + i * h / 5, 25))
            puffs.append(("circle", x + w + 18, y + i * h / 5, 25))
        return g([sh(t, WHITE, 16, cx=cx, cy=cy, r=r) for t, cx, cy, r in puffs] +
                 [sh(t, WHITE, 0, cx=cx, cy=cy, r=r) for t, cx, cy, r in puffs])

    looks = [
        frame_look("wood", -4.0, board("#E9A86B", extra=(wood_grain,))),
        frame_look("gold", 3.0, board(YELLOW, 26, 20, extra=(scallops(YELLOW),))),
        frame_look("crayons", -2.0, board(CREAM, 24, 14, extra=(crayons,))),
        frame_look("stars", 5.0, board(SKY, extra=(stars_on,))),
        frame_look("flowers", -5.0, board(GRASS, extra=(flowers_on,))),
        frame_look("hearts", 2.0, board(PINK, extra=(hearts_on,))),
        frame_look("rainbow", 0.0, board(LILAC, 44, 30, extra=(rainbow_ring,))),
        frame_look("cloud", -3.0, board(lighter(SKY, 0.5), 24, 20, extra=(cloud_puffs,))),
    ]
    with open(os.path.join(kit.ASSETS, "home", "frames.json"), "w") as f:
        json.dump({"m_FrameDatas": looks}, f, indent=2)
        f.write("\n")

    # Conveyor belt tile: repeats without a seam every 256 px.
    tile = [sh("rect", "#6D5F8D", 0, x=0, y=18, width=256, height=64),
            line("M-10,18 L266,18 M-10,82 L266,82", 8)]
    for x in (0, 128, 256):
        tile += [sh("circle", "#B7AED0", 6, cx=x, cy=50, r=22), sh("circle", INK, 0, cx=x, cy=50, r=6)]
    for x in (64, 192):
        tile += [sh("rect", YELLOW, 5, x=x - 20, y=28, width=40, height=14, rx=7)]
    out("home/belt_tile.png", 256, 100, tile)


# --- drawing scenes --------------------------------------------------------------------

BOARD_W, BOARD_H = 1322, 930
FRAME_PAD = 60


def paint_splash(cx, cy, s, colour, rng):
    blobs = [("circle", dict(cx=cx, cy=cy, r=44 * s))]
    for i in range(6):
        ang = rng.uniform(0, 2 * math.pi)
        d = rng.uniform(40, 70) * s
        blobs.append(("circle", dict(cx=cx + d * math.cos(ang), cy=cy + d * math.sin(ang), r=rng.uniform(8, 16) * s)))
    return [sh(t, colour, 0, fill_opacity=0.45, **p) for t, p in blobs]


def drawing_backgrounds():
    W, H = 2400, 1200
    rng = random.Random(3)
    free = [sh("rect", lighter(SKY, 0.72), 0, x=0, y=0, width=W, height=H)]
    for y in range(60, H, 120):
        for x in range((y // 120 % 2) * 60, W, 120):
            free.append(sh("circle", WHITE, 0, cx=x, cy=y, r=8, fill_opacity=0.8))
    for i in range(14):
        free += paint_splash(rng.choice([rng.uniform(60, 420), rng.uniform(1980, 2340)]), rng.uniform(80, 1120),
                             rng.uniform(0.8, 1.6), RAINBOW[i % 7], rng)
    free += [sh("rect", "#F2B878", 0, x=0, y=1060, width=W, height=140), line("M-10,1060 L2410,1060", 8)]
    # paint pots on the left of the floor, a cup of pencils on the right
    for i, (x, c) in enumerate(((90, CORAL), (210, YELLOW), (330, SKY))):
        free += [shadow("rect", 8, x=x - 50, y=1000, width=100, height=110, rx=18),
                 sh("rect", WHITE, 8, x=x - 50, y=1000, width=100, height=110, rx=18),
                 sh("path", c, 8, d="M%d,1030 L%d,1030 L%d,1000 C%d,985 %d,985 %d,1000 Z" % (
                     x - 50, x + 50, x + 50, x + 30, x - 30, x - 50)),
                 sh("ellipse", c, 6, cx=x, cy=1000, rx=50, ry=14),
                 sh("path", c, 6, d="M%d,1028 Q%d,1060 %d,1028 Z" % (x - 20, x - 10, x)), glint(x - 24, 1056, 8, 20, 0)]
    for i, c in enumerate([CORAL, GRASS, LILAC, ORANGE]):
        x = 2170 + i * 34
        free += [tube("M%d,1040 L%d,%d" % (x, x - 40 + i * 26, 890 + (i % 2) * 20), 22, c, 6)]
    free += [shadow("rect", 8, x=2140, y=1000, width=150, height=110, rx=20),
             sh("rect", LILAC, 8, x=2140, y=1000, width=150, height=110, rx=20), star(2215, 1055, 26, YELLOW, 6)]
    out("drawing/bg_free.png", W, H, free)

    neon = [sh("rect", "#17123A", 0, x=0, y=0, width=W, height=H)]
    for i in range(160):
        neon.append(sh("circle", WHITE, 0, cx=rng.uniform(0, W), cy=rng.uniform(0, H), r=rng.choice((2, 3, 4)),
                       fill_opacity=rng.uniform(0.3, 0.9)))
    for i, c in enumerate(["#FF4FD8", "#4FF0FF", "#B6FF4F", "#FFE94F"]):
        y = 140 + i * 280
        d = "M-20,%d C200,%d 300,%d 520,%d" % (y, y - 80, y + 80, y)
        d2 = "M1880,%d C2100,%d 2200,%d 2420,%d" % (y + 140, y + 60, y + 220, y + 140)
        for dd in (d, d2):
            neon += [line(dd, 26, c, stroke_opacity=0.5, filter="url(#glowWide)"), line(dd, 8, c), line(dd, 3, WHITE)]
    # The lines' glow is filtered over the whole picture: a region the size of
    # a flat line's box would cut the glow off in a visible band.
    wide = ('<filter id="glowWide" filterUnits="userSpaceOnUse" x="-200" y="-200" width="%d" height="%d">'
            '<feGaussianBlur stdDeviation="14"/></filter>' % (W + 400, H + 400))
    out("drawing/bg_neon.png", W, H, neon, defs=wide)

    col = [sh("rect", lighter(GRASS, 0.75), 0, x=0, y=0, width=W, height=H)]
    for x in range(0, W, 80):
        col.append(sh("rect", lighter(GRASS, 0.68), 0, x=x, y=0, width=40, height=H))
    for i in range(7):
        x = 120 + (i % 2) * 140
        y = 120 + i * 140
        col.append(tube("M%d,%d L%d,%d" % (x, y, x + 170, y + 60), 40, RAINBOW[i], 7))
        col.append(poly([(x + 190, y + 60 + 6), (x + 230, y + 88), (x + 178, y + 88 - 6)], RAINBOW[i], 6, 6))
        x2 = W - 380 + (i % 2) * 140
        col.append(tube("M%d,%d L%d,%d" % (x2, y + 60, x2 + 170, y), 40, RAINBOW[6 - i], 7))
    col += [sh("rect", "#F2B878", 0, x=0, y=1060, width=W, height=140), line("M-10,1060 L2410,1060", 8)]
    out("drawing/bg_coloring.png", W, H, col)


def boards():
    fw, fh = BOARD_W + 2 * FRAME_PAD, BOARD_H + 2 * FRAME_PAD
    p = FRAME_PAD

    def frame_parts(colour):
        ring = ("M40,0 L%d,0 Q%d,0 %d,40 L%d,%d Q%d,%d %d,%d L40,%d Q0,%d 0,%d L0,40 Q0,0 40,0 Z " %
                (fw - 40, fw, fw, fw, fh - 40, fw, fh, fw - 40, fh, fh, fh, fh - 40))
        hole = "M%d,%d L%d,%d L%d,%d L%d,%d Z" % (p, p + 20, p, p + BOARD_H - 20, p + BOARD_W, p + BOARD_H - 20, p + BOARD_W, p + 20)
        hole = ("M%d,%d Q%d,%d %d,%d L%d,%d Q%d,%d %d,%d L%d,%d Q%d,%d %d,%d L%d,%d Q%d,%d %d,%d Z" %
                (p + 20, p, p, p, p, p + 20, p, p + BOARD_H - 20, p, p + BOARD_H, p + 20, p + BOARD_H,
                 p + BOARD_W - 20, p + BOARD_H, p + BOARD_W, p + BOARD_H, p + BOARD_W, p + BOARD_H - 20,
                 p + BOARD_W, p + 20, p + BOARD_W, p, p + BOARD_W - 20, p))
        inset = 5
        return [sh("path", colour, 0, d=ring + hole, fill_rule="evenodd"),
                '<path d="%s" fill="none" stroke="%s" stroke-width="10"/>' % (ring.strip(), INK),
                '<path d="%s" fill="none" stroke="%s" stroke-width="10"/>' % (hole, INK),
                glint(300, 22, 220, 8, 0, 0.55),
                line("M%d,%d L%d,%d" % (p + 30, fh - 30 + inset, fw - p - 30, fh - 30 + inset), 6, darker(colour, 0.85))] + \
            [sh("circle", lighter(colour, 0.5), 5, cx=cx, cy=cy, r=12)
             for cx, cy in ((30, 30), (fw - 30, 30), (30, fh - 30), (fw - 30, fh - 30))]

    out("drawing/board_frame.png", fw, fh, frame_parts("#E9A86B"))
    out("drawing/board_mask.png", BOARD_W, BOARD_H, [sh("rect", WHITE, 0, x=0, y=0, width=BOARD_W, height=BOARD_H, rx=20)])
    out("drawing/board_dummy.png", fw, fh, [sh("rect", WHITE, 0, x=p, y=p, width=BOARD_W, height=BOARD_H)] +
        frame_parts("#E9A86B"))

    neon = [sh("rect", "#0E0A26", 10, x=5, y=5, width=fw - 10, height=fh - 10, rx=44)]
    for c, w_, o in (("#FF4FD8", 34, 0.45), ("#FF4FD8", 10, 1.0), (WHITE, 3, 0.9)):
        neon.append('<rect %s/>' % a(x=p - 18, y=p - 18, width=BOARD_W + 36, height=BOARD_H + 36, rx=30, fill="none",
                                      stroke=c, stroke_width=w_, stroke_opacity=o,
                                      filter="url(#glow)" if w_ > 20 else None))
    out("drawing/neon_board.png", fw, fh, neon)
    # The same board with the page's window cut out: it stands over the page's edge.
    x0, y0, x1, y1, r = 5, 5, fw - 5, fh - 5, 44
    outer = ("M%d,%d L%d,%d Q%d,%d %d,%d L%d,%d Q%d,%d %d,%d L%d,%d Q%d,%d %d,%d L%d,%d Q%d,%d %d,%d Z " %
             (x0 + r, y0, x1 - r, y0, x1, y0, x1, y0 + r, x1, y1 - r, x1, y1, x1 - r, y1, x0 + r, y1, x0, y1, x0,
              y1 - r, x0, y0 + r, x0, y0, x0 + r, y0))
    window = "M%d,%d L%d,%d L%d,%d L%d,%d Z" % (p, p, p + BOARD_W, p, p + BOARD_W, p + BOARD_H, p, p + BOARD_H)
    out("drawing/neon_frame.png", fw, fh, [sh("path", "#0E0A26", 10, d=outer + window, fill_rule="evenodd")] + neon[1:])
    out("drawing/neon_board_mask.png", BOARD_W, BOARD_H,
        [sh("rect", WHITE, 0, x=0, y=0, width=BOARD_W, height=BOARD_H, rx=24)])


def brush_buttons():
    W, H = 200, 280

    def tool(name, parts, glow=None):
        body = [g(parts, transform="rotate(-12 100 150)")]
        out("drawing/brushes/%s.png" % name, W, H, body)

    def handle(colour, y0=150, y1=262):
        return [shadow("rect", 6, x=78, y=y0, width=44, height=y1 - y0, rx=22),
                sh("rect", colour, 7, x=78, y=y0, width=44, height=y1 - y0, rx=22), glint(92, y0 + 30, 5, 22, 0)]

    tool("standard", handle(ORANGE) + [sh("rect", "#C9C2DA", 7, x=72, y=120, width=56, height=40, rx=8),
                                       line("M72,134 L128,134 M72,146 L128,146", 4),
                                       sh("path", CORAL, 7, d="M74,122 C70,80 88,40 100,20 C112,40 130,80 126,122 Z"),
                                       glint(92, 70, 6, 20, 10)])
    tool("crayon", [sh("path", SKY, 7, d="M74,84 L100,22 L126,84 Z"),
                    sh("rect", SKY, 7, x=72, y=80, width=56, height=180, rx=10),
                    sh("rect", WHITE, 6, x=72, y=124, width=56, height=76),
                    line("M80,144 Q100,156 120,144 M80,176 Q100,188 120,176", 5, SKY), glint(86, 110, 5, 16, 0)])
    tool("glitter", [sh("rect", PINK, 7, x=64, y=96, width=72, height=166, rx=26),
                     sh("rect", WHITE, 6, x=80, y=58, width=40, height=44, rx=8),
                     sh("path", YELLOW, 6, d="M84,60 L100,28 L116,60 Z"),
                     star(100, 180, 22, YELLOW, 5), star(82, 130, 10, WHITE, 4), star(118, 226, 11, WHITE, 4),
                     glint(82, 150, 6, 30, 0)] +
         [star(x, y, r, c, 4) for x, y, r, c in ((40, 40, 14, YELLOW), (160, 70, 12, SKY), (150, 24, 9, PINK))])
    rainbow_tip = [sh("path", c, 0, d="M%d,122 C%d,90 %d,50 100,20 C%d,50 %d,90 %d,122 Z" % (74 + i * 9, 72 + i * 9, 88 + i * 4, 112 - i * 4, 128 - i * 9, 126 - i * 9))
                   for i, c in enumerate([CORAL, ORANGE, YELLOW, GRASS])]
    tool("rainbow", handle(LILAC) + [sh("rect", "#C9C2DA", 7, x=72, y=120, width=56, height=40, rx=8)] + rainbow_tip +
         [sh("path", "none", 7, d="M74,122 C70,80 88,40 100,20 C112,40 130,80 126,122 Z")])
    tool("stamp", [sh("circle", CORAL, 7, cx=100, cy=60, r=36), glint(88, 46, 12, 8),
                   sh("rect", ORANGE, 7, x=86, y=90, width=28, height=80, rx=10),
                   sh("rect", darker(ORANGE, 0.9), 7, x=52, y=166, width=96, height=50, rx=14),
                   sh("rect", YELLOW, 7, x=60, y=214, width=80, height=26, rx=8), star(100, 256, 16, YELLOW, 5)])
    tool("eraser", [g([shadow("rect", 6, x=52, y=80, width=96, height=170, rx=22),
                       sh("rect", PINK, 7, x=52, y=80, width=96, height=170, rx=22),
                       sh("rect", SKY, 7, x=52, y=170, width=96, height=80, rx=22),
                       sh("rect", SKY, 0, x=56, y=170, width=88, height=30),
                       line("M52,170 L148,170", 7), glint(72, 110, 8, 22, 0)], transform="rotate(8 100 160)")])
    # paint bucket pouring a blob of paint: the flood fill
    tool("fill", [shadow("path", 6, d="M56,110 L144,110 L132,240 Q100,256 68,240 Z"),
                  sh("path", SKY, 7, d="M56,110 L144,110 L132,240 Q100,256 68,240 Z"),
                  sh("ellipse", lighter(SKY, 0.5), 7, cx=100, cy=110, rx=44, ry=14),
                  sh("path", "none", 7, d="M62,112 C60,50 140,50 138,112"),
                  sh("path", CORAL, 6, d="M128,104 C150,96 164,120 158,150 C154,176 168,190 156,206 C146,218 132,206 138,186 C144,166 126,150 128,104 Z"),
                  glint(74, 140, 7, 40, 0)])
    tool("neon", [sh("rect", "#2E2566", 7, x=72, y=96, width=56, height=166, rx=16),
                  sh("rect", "#4FF0FF", 7, x=72, y=96, width=56, height=24, rx=6),
                  '<path d="M80,98 L100,34 L120,98 Z" fill="#4FF0FF" filter="url(#glowS)"/>',
                  sh("path", "#4FF0FF", 7, d="M80,98 L92,52 L108,52 L120,98 Z"),
                  sh("path", WHITE, 0, d="M94,54 L106,54 L104,64 L96,64 Z"),
                  glint(86, 170, 5, 30, 0, 0.3)])
    out("drawing/brushes/brush_selected.png", W, H, [
        '<ellipse cx="100" cy="150" rx="82" ry="118" fill="%s" fill-opacity="0.7" filter="url(#soft)"/>' % YELLOW])


# --- parent section -------------------------------------------------------------------

def pill(rel, label, colour, w=300, h=110):
    out(rel, w, h, [shadow("rect", 8, x=6, y=6, width=w - 12, height=h - 20, rx=(h - 20) / 2),
                    sh("rect", colour, 8, x=6, y=6, width=w - 12, height=h - 20, rx=(h - 20) / 2),
                    glint(w * 0.3, 26, w * 0.18, 8, 0, 0.45),
                    text(w / 2, h / 2 + 12, label, 46, WHITE, 9)], border=45)


def panel(w, h, colour=CREAM, header=None, header_colour=CORAL, icon=None):
    parts = [shadow("rect", 14, x=16, y=50, width=w - 32, height=h - 70, rx=60),
             sh("rect", colour, 10, x=16, y=50, width=w - 32, height=h - 70, rx=60),
             glint(160, 80, 100, 10, 0, 0.6)]
    if header:
        parts += [sh("rect", header_colour, 8, x=w / 2 - 300, y=10, width=600, height=100, rx=40),
                  text(w / 2, 80, header, 58, WHITE, 9)]
    if icon:
        parts += [g(icon, transform="translate(%d 0)" % (w - 190))]
    return parts


def parent():
    for d in range(10):
        colour = RAINBOW[d % 7]
        out("parent/gate/digit_%d.png" % d, 150, 150, [
            shadow("rect", 8, x=8, y=8, width=134, height=126, rx=34),
            sh("rect", colour, 8, x=8, y=8, width=134, height=126, rx=34), glint(50, 34, 26, 10, -10),
            text(75, 104, str(d), 86, WHITE, 10)])
    out("parent/gate/gate_panel.png", 1200, 880, panel(1200, 880, CREAM, "Grown-ups only", LILAC,
                                                       [sh("circle", YELLOW, 8, cx=80, cy=150, r=52)] +
                                                       [g(icon_parents(), transform="translate(30 100) scale(0.62)")]),
        border=110)

    kinds = {
        "YesNoClose": ("Question", SKY), "OKCancel": ("Please note", ORANGE), "OK": ("Info", GRASS),
        "YesNoLater": ("Question", LILAC), "RateUs": ("Rate us", PINK), "AllowDontAllow": ("Permission", CORAL),
    }
    icons = {"RateUs": icon_star, "OK": icon_info, "AllowDontAllow": icon_parents, "YesNoClose": icon_question,
             "YesNoLater": icon_question}
    for kind, (title, colour) in kinds.items():
        icon = icons.get(kind, icon_info)()
        out("parent/messagebox/box_%s.png" % kind, 1000, 620,
            panel(1000, 620, CREAM, title, colour,
                  [sh("circle", colour, 8, cx=80, cy=150, r=54)] + [g(icon, transform="translate(30 100) scale(0.62)")]),
            border=110)
    for name, label, colour in (("yes", "Yes", GRASS), ("no", "No", CORAL), ("ok", "OK", GRASS),
                                ("cancel", "Cancel", CORAL), ("later", "Later", SKY), ("rate_us", "Rate us", PINK),
                                ("allow", "Allow", GRASS), ("dont_allow", "Don't allow", CORAL)):
        pill("parent/messagebox/button_%s.png" % name, label, colour, 340 if len(label) > 6 else 300)

    W, H = 1920, 1080
    rng = random.Random(5)
    bg = [sh("rect", "#EEF7FF", 0, x=0, y=0, width=W, height=H)]
    for i in range(26):
        bg.append(sh("circle", RAINBOW[i % 7], 0, cx=rng.uniform(0, W), cy=rng.uniform(0, H), r=rng.uniform(30, 90),
                     fill_opacity=0.18))
    bg += [sh("rect", SKY, 8, x=560, y=24, width=800, height=120, rx=50), text(960, 108, "For Grown-ups", 76, WHITE, 10)]
    out("parent/parent_bg.png", W, H, bg)
    for name, colour, icon in (("toggle_music", SKY, icon_music), ("toggle_sound", ORANGE, icon_sound),
                               ("parents_gallery", GRASS, icon_gallery), ("about_us", LILAC, icon_info),
                               ("rate_us", PINK, icon_star), ("more_games", CORAL, icon_games)):
        round_button("parent/buttons/%s.png" % name, colour, icon(), 200)
    out("parent/buttons/off_mark.png", 200, 200, [line("M46,46 L154,154", 36), line("M46,46 L154,154", 22, CORAL)])

    # About us: the panel, three pages for the snapping page view, the page dots.
    out("parent/about/about_panel.png", 1500, 960, panel(1500, 960, CREAM, "About us", SKY), border=110)
    pages = [
        ("We make happy apps", "for little artists", [sh("circle", YELLOW, 8, cx=600, cy=250, r=130), glint(560, 190, 50, 20)] +
         [tube("M%d,%d L%d,%d" % (330 + i * 70, 420, 390 + i * 70, 170), 34, c, 7) for i, c in enumerate([CORAL, SKY, GRASS])]),
        ("Safe for kids", "no chats, links only for grown-ups",
         [sh("path", GRASS, 10, d="M600,120 L760,180 C760,320 700,400 600,440 C500,400 440,320 440,180 Z"),
          tube("M530,280 L585,335 L680,230", 30, WHITE, 8)]),
        ("Say hello", "website, privacy policy and e-mail",
         [sh("rect", WHITE, 10, x=430, y=150, width=340, height=240, rx=30), line("M440,170 L600,290 L760,170", 10),
          sh("circle", CORAL, 8, cx=760, cy=160, r=40), text(760, 178, "!", 56, WHITE, 0)]),
    ]
    for i, (title, sub, art) in enumerate(pages, start=1):
        out("parent/about/about_page_%d.png" % i, 1200, 700,
            [sh("rect", WHITE, 8, x=8, y=8, width=1184, height=684, rx=50)] + art +
            [text(600, 560, title, 72, INK, 0), text(600, 630, sub, 44, "#6B5F8A", 0, weight="normal")])
    out("parent/about/page_dot.png", 40, 40, [sh("circle", WHITE, 5, cx=20, cy=20, r=14)])
    out("parent/about/page_dot_on.png", 40, 40, [sh("circle", SKY, 5, cx=20, cy=20, r=16)])
    # The link buttons on the pages: video channels in coral, the maker's pages in sky and grass.
    for name, label, colour, w in (("kivvo_videos", "Kivvo videos", CORAL, 400), ("drumbly", "Drumbly", CORAL, 290),
                                   ("quillow", "Quillow", CORAL, 290), ("savendi", "Savendi", CORAL, 290),
                                   ("tassivo", "Tassivo", CORAL, 290), ("website", "Our website", SKY, 400),
                                   ("privacy_policy", "Privacy policy", GRASS, 480)):
        pill("parent/about/link_%s.png" % name, label, colour, w)

    out("parent/crosspromo/crosspromo_panel.png", 1600, 1000, panel(1600, 1000, CREAM, "More games", CORAL), border=110)
    out("parent/crosspromo/game_tile.png", 420, 520, [
        shadow("rect", 10, x=10, y=10, width=400, height=490, rx=44),
        sh("rect", WHITE, 8, x=10, y=10, width=400, height=490, rx=44),
        sh("rect", "#F3EEFF", 6, x=60, y=50, width=300, height=300, rx=60),
        g(icon_games(), transform="translate(110 100) scale(1.25)")])
    pill("parent/crosspromo/button_try_now.png", "Try now", GRASS, 320)
    pill("parent/crosspromo/button_learn_more.png", "Learn more", SKY, 360)


# --- house adverts ------------------------------------------------------------------------

def ads():
    def banner(w, h):
        s = h / 90.0
        parts = [sh("rect", SKY, 0, x=0, y=0, width=w, height=h)]
        if w >= 600:
            for i, c in enumerate(RAINBOW):
                parts.append(sh("rect", c, 0, x=w - (len(RAINBOW) - i) * 26 * s, y=0, width=26 * s, height=h))
        parts += [sh("rect", "none", 6 * s, x=3 * s, y=3 * s, width=w - 6 * s, height=h - 6 * s, rx=14 * s),
                  g([tube("M30,70 L70,20", 16, CORAL, 5), star(100, 46, 24, YELLOW, 5)], transform="scale(%.3f)" % s),
                  text(130 * s, 58 * s, "Colour, draw and play!", 40 * s, WHITE, 7 * s, anchor="start")]
        return parts

    out("ads/house_banner_320x50.png", 320, 50, banner(320, 50))
    out("ads/house_banner_728x90.png", 728, 90, banner(728, 90))

    def interstitial(w, h):
        rng = random.Random(w)
        m = min(w, h)
        parts = [sh("rect", lighter(SKY, 0.55), 0, x=0, y=0, width=w, height=h)]
        for i in range(30):
            parts += [sh("circle", RAINBOW[i % 7], 0, cx=rng.uniform(0, w), cy=rng.uniform(0, h), r=rng.uniform(20, 70),
                         fill_opacity=0.3)]
        cx, cy = w / 2, h * 0.58
        # a rainbow arc over a smiling sun, crayons on both sides
        for i, c in enumerate(RAINBOW):
            r = m * 0.42 - i * m * 0.035
            d = "M%.1f,%.1f A%.1f,%.1f 0 0 1 %.1f,%.1f" % (cx - r, cy, r, r, cx + r, cy)
            parts += [line(d, m * 0.035 + 8, INK), line(d, m * 0.035, c)]
        sr = m * 0.13
        parts += [shadow("circle", 12, cx=cx, cy=cy - sr * 0.2, r=sr), sh("circle", YELLOW, 10, cx=cx, cy=cy - sr * 0.2, r=sr),
                  glint(cx - sr * 0.4, cy - sr * 0.7, sr * 0.35, sr * 0.15),
                  sh("circle", INK, 0, cx=cx - sr * 0.35, cy=cy - sr * 0.35, r=sr * 0.1),
                  sh("circle", INK, 0, cx=cx + sr * 0.35, cy=cy - sr * 0.35, r=sr * 0.1),
                  line("M%.1f,%.1f Q%.1f,%.1f %.1f,%.1f" % (cx - sr * 0.4, cy + sr * 0.05, cx, cy + sr * 0.5, cx + sr * 0.4,
                                                            cy + sr * 0.05), 10)]
        for side in (-1, 1):
            for i, c in enumerate([CORAL, GRASS, LILAC]):
                x = cx + side * (m * 0.5 + i * 70)
                y = cy - 40 + i * 30
                parts.append(tube("M%.1f,%.1f L%.1f,%.1f" % (x, y - 120, x + side * 30, y + 120), 46, c, 8))
        parts += [text(cx, h * 0.15, "Kivvo", m * 0.15, YELLOW, 14),
                  text(cx, cy + m * 0.2, "Colour, draw and play!", m * 0.075, WHITE, 12),
                  shadow("rect", 10, x=cx - 240, y=cy + m * 0.26, width=480, height=130, rx=65),
                  sh("rect", GRASS, 10, x=cx - 240, y=cy + m * 0.26, width=480, height=130, rx=65),
                  glint(cx - 120, cy + m * 0.26 + 30, 90, 14, 0),
                  text(cx, cy + m * 0.26 + 90, "Play now", 72, WHITE, 10)]
        return parts

    out("ads/house_interstitial_landscape.png", 1920, 1080, interstitial(1920, 1080))
    out("ads/house_interstitial_portrait.png", 1080, 1920, interstitial(1080, 1920))
    with open(os.path.join(kit.ASSETS, "ads", "house_ads.json"), "w") as f:
        # No link of their own: a tap leads (after the parental gate) to the
        # maker's page of the settings, or nowhere when none is set.
        entries = lambda names: [json.dumps("ads/" + n + ".png") for n in names]
        f.write('{\n  "banners": [\n    %s\n  ],\n  "interstitials": [\n    %s\n  ]\n}\n' % (
            ",\n    ".join(entries(["house_banner_320x50", "house_banner_728x90"])),
            ",\n    ".join(entries(["house_interstitial_landscape", "house_interstitial_portrait"]))))


GROUPS = [("ui", ui), ("home", lambda: (room(), room_surround(), gallery_wall(), frames())), ("drawing", lambda: (
    drawing_backgrounds(), boards(), brush_buttons())), ("parent", parent), ("ads", ads)]


def write_index():
    path = os.path.join(kit.ASSETS, "ui", "sprites.json")
    old = {}
    if os.path.exists(path):
        with open(path) as f:
            old = {s["path"]: s for s in json.load(f)["sprites"]}
    for rel, w, h, border in SPRITES:
        old[rel] = {"path": rel, "width": w, "height": h}
        if border:
            old[rel]["border"] = border
    with open(path, "w") as f:
        json.dump({"sprites": [old[k] for k in sorted(old)]}, f, indent=1)
        f.write("\n")


def contact_sheet(path, prefixes):
    from PIL import Image
    tiles = []
    for rel, w, h, _ in SPRITES:
        if prefixes and not any(rel.startswith(p) for p in prefixes):
            continue
        tiles.append(os.path.join(kit.ASSETS, rel))
    cell, cols, pad = 150, 12, 8
    rows = (len(tiles) + cols - 1) // cols
    sheet = Image.new("RGB", (cols * (cell + pad) + pad, rows * (cell + pad) + pad), (0xEE, 0xEA, 0xF6))
    for i, p in enumerate(tiles):
        im = Image.open(p).convert("RGBA")
        im.thumbnail((cell, cell), Image.LANCZOS)
        x = pad + (i % cols) * (cell + pad) + (cell - im.width) // 2
        y = pad + (i // cols) * (cell + pad) + (cell - im.height) // 2
        sheet.paste(im, (x, y), im)
    sheet.save(path, optimize=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--only")
    parser.add_argument("--sheet")
    args = parser.parse_args()
    for name, make in GROUPS:
        if args.only and args.only != name:
            continue
        make()
    write_index()
    if args.sheet:
        contact_sheet(args.sheet, None)


if __name__ == "__main__":
    main()
