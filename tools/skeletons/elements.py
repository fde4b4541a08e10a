"""The home screen's live elements: each a small skeleton with a looping "Idle"
and a one-shot "Tap" animation, in the room's style (about 1x of the
2048 x 1152 room picture). The table `ELEMENTS` lists them for the scene.
"""

import math

from mascot import clamp01, env, hop, smooth, squash
from skel import (CORAL, GRASS, INK, LILAC, ORANGE, PINK, SKY, WHITE, YELLOW, Skeleton, ellipse, glow, heart_path,
                  line, path, rect, shine, star_points, wave)

WOOD = "#E9A25F"
WOOD_DARK = "#C97B3A"
PAPER = "#FFFDF6"
NEON_BG = "#231C3D"
STEP = 1 / 20.0


def keys_fn(fn, d, step=STEP):
    n = max(1, int(math.ceil(d / step - 1e-6)))
    return [(d * i / n, fn(d * i / n)) for i in range(n + 1)]


def rot(a, bone, fn, d):
    a.rotate(bone, keys_fn(fn, d))


def pos(a, bone, fn, d):
    a.translate(bone, [(t,) + tuple(v) for t, v in keys_fn(fn, d)])


def scl(a, bone, fn, d):
    a.scale(bone, [(t,) + tuple(v) for t, v in keys_fn(fn, d)])


def damped(t, t0, amount, period, decay=3.0):
    """A wobble that starts at t0 and dies out."""
    if t < t0:
        return 0.0
    return amount * math.exp(-decay * (t - t0)) * math.sin(2 * math.pi * (t - t0) / period)


def tap_bounce(a, bone, d, t0=0.05, height=26, length=0.34):
    pos(a, bone, lambda t: (0, hop(t, t0 + 0.08, length, height)), d)
    scl(a, bone, lambda t: squash(t, t0 + 0.08, length, 0.1), d)


# --- neon board -------------------------------------------------------------------

def neon_board():
    s = Skeleton("neon_board")
    s.part("board", 380, 280,
           rect(8, 8, 364, 264, 30, LILAC) + rect(26, 26, 328, 228, 18, NEON_BG, 6) +
           shine(70, 44, 30, 7, -4, 0.35) + ellipse(190, 8, 10, 10, "#C9C4DA", 6), anchor=(190, 8))
    shapes = {
        "neon_star": (SKY, lambda: '<path d="%s" fill="none" stroke="COLOR" stroke-width="7" stroke-linejoin="round"/>'
                      % star_points(50, 50, 38, 17)),
        "neon_heart": (PINK, lambda: '<path d="%s" fill="none" stroke="COLOR" stroke-width="7" stroke-linejoin="round"/>'
                       % heart_path(50, 48, 64)),
        "neon_zigzag": (GRASS, lambda: '<path d="M10,62 L30,30 L50,62 L70,30 L90,62" fill="none" stroke="COLOR" '
                        'stroke-width="7" stroke-linecap="round" stroke-linejoin="round"/>'),
        "neon_swirl": (YELLOW, lambda: '<path d="M50,50 m-4,0 a4,4 0 1,1 8,0 a10,10 0 1,1 -18,0 a18,18 0 1,1 32,0 '
                       'a26,26 0 1,1 -44,0" fill="none" stroke="COLOR" stroke-width="6" stroke-linecap="round"/>'),
    }
    for i, (name, (color, shape)) in enumerate(sorted(shapes.items())):
        s.part(name, 100, 100, glow(shape(), color, 5, "glow%d" % i))
    s.part("neon_spark", 60, 60, glow('<path d="%s" fill="COLOR"/>' % star_points(30, 30, 24, 7, 4), WHITE, 3,
                                      "glowspark"))
    s.bone("root")
    s.bone("board", "root", 0, 280)
    places = {"neon_star": (-95, -85), "neon_heart": (95, -80), "neon_zigzag": (-70, -195), "neon_swirl": (80, -190)}
    for name, (x, y) in sorted(places.items()):
        s.bone(name, "board", x, y)
    s.bone("spark", "board", 0, -140)
    s.slot("board", "board", "board")
    for name in sorted(places):
        s.slot(name, name, name)
    s.slot("spark", "spark", None)
    s.attach("default", "board", "board")
    for name in places:
        s.attach("default", name, name)
    s.attach("default", "spark", "neon_spark")

    d = 2.4
    a = s.anim("Idle")
    for i, name in enumerate(sorted(places)):
        # Each tube flickers softly on its own beat.
        a.color(name, [(t, (1, 1, 1, 0.72 + 0.28 * (0.5 + 0.5 * wave(t, d / (1 + i % 2), i * 0.23))))
                       for t, _ in keys_fn(lambda t: 0, d, 0.1)])
        scl(a, name, lambda t, i=i: (1 + 0.04 * wave(t, d, i * 0.25),) * 2, d)
    rot(a, "board", lambda t: 0.8 * wave(t, d), d)
    a.length(d)

    d = 1.2
    a = s.anim("Tap")
    rot(a, "board", lambda t: damped(t, 0.0, 7, 0.45, 3.2), d)
    for i, name in enumerate(sorted(places)):
        t0 = 0.05 + 0.08 * i
        scl(a, name, lambda t, t0=t0: (1 + 0.35 * env(t, t0, t0 + 0.5, 0.15),) * 2, d)
        rot(a, name, lambda t, t0=t0: 20 * env(t, t0, t0 + 0.6, 0.2) * wave(t, 0.3), d)
    a.attachment("spark", [(0, None), (0.1, "neon_spark"), (0.9, None)])
    scl(a, "spark", lambda t: (3.0 * smooth((t - 0.1) / 0.25) * (1 - smooth((t - 0.6) / 0.3)),) * 2, d)
    rot(a, "spark", lambda t: 120 * t, d)
    a.length(d)
    return s, (-200, -10, 400, 310)


# --- drawing boards on easels -------------------------------------------------------

def easel_parts(s, board_svg):
    s.part("easel_legs", 300, 420,
           line("M150,20 L60,410", WOOD, 18) + line("M150,20 L240,410", WOOD, 18) + line("M150,30 L150,400", WOOD_DARK, 14),
           anchor=(150, 410))
    s.part("tray", 300, 40, rect(8, 8, 284, 24, 12, WOOD), anchor=(150, 20))
    s.part("board", 280, 250, rect(8, 8, 264, 234, 16, PAPER) + board_svg, anchor=(140, 242))


def easel_rig(s, extra_bones, extra_slots):
    s.bone("root")
    s.bone("easel", "root")
    s.bone("board", "easel", 0, 150)
    s.bone("tray", "easel", 0, 150)
    for bone in extra_bones:
        s.bone(*bone)
    s.slot("legs", "easel", "easel_legs")
    s.slot("board", "board", "board")
    for slot in extra_slots:
        s.slot(*slot)
    s.slot("tray", "tray", "tray")
    s.attach("default", "legs", "easel_legs")
    s.attach("default", "board", "board")
    s.attach("default", "tray", "tray")


def easel_idle(a, d):
    rot(a, "board", lambda t: 1.5 * wave(t, d), d)


def easel_tap(a, d):
    tap_bounce(a, "easel", d)
    rot(a, "board", lambda t: damped(t, 0.1, 8, 0.4, 3.5), d)


def drawing_board():
    s = Skeleton("drawing_board")
    house = (rect(60, 130, 90, 80, 4, CORAL, 6) + path("M50,134 L105,86 L160,134 Z", LILAC, 6) +
             rect(92, 166, 26, 44, 3, YELLOW, 5) + line("M20,214 Q140,200 260,216", GRASS, 10, 0))
    easel_parts(s, house)
    s.part("sun", 80, 80, ellipse(40, 40, 20, 20, YELLOW, 6) +
           "".join(line("M%g,%g L%g,%g" % (40 + 27 * math.cos(k * math.pi / 4), 40 + 27 * math.sin(k * math.pi / 4),
                                           40 + 36 * math.cos(k * math.pi / 4), 40 + 36 * math.sin(k * math.pi / 4)),
                        YELLOW, 6, 4) for k in range(8)))
    s.part("scribble", 90, 50, line("M10,30 Q25,6 40,28 T70,26 T84,20", SKY, 9, 5))
    s.part("brush_small", 130, 36, rect(30, 12, 90, 12, 6, ORANGE, 5) + rect(16, 10, 18, 16, 3, "#C9C4DA", 5) +
           path("M4,18 C8,10 12,8 18,10 L18,26 C12,28 8,26 4,18 Z", CORAL, 5), anchor=(65, 30))
    easel_rig(s, [("sun", "board", 80, 190), ("scribble", "board", -70, 190), ("brush", "tray", 50, 12)],
              [("sun", "sun", "sun"), ("scribble", "scribble", "scribble"), ("brush", "brush", "brush_small")])
    s.attach("default", "sun", "sun")
    s.attach("default", "scribble", "scribble")
    s.attach("default", "brush", "brush_small")
    d = 2.6
    a = s.anim("Idle")
    easel_idle(a, d)
    rot(a, "sun", lambda t: 10 * wave(t, d), d)
    scl(a, "sun", lambda t: (1 + 0.05 * wave(t, d / 2),) * 2, d)
    a.length(d)
    d = 1.1
    a = s.anim("Tap")
    easel_tap(a, d)
    rot(a, "sun", lambda t: 360 * smooth(t / 0.9), d)
    scl(a, "scribble", lambda t: (1 + 0.3 * env(t, 0.1, 0.9, 0.2), 1 + 0.3 * env(t, 0.1, 0.9, 0.2)), d)
    rot(a, "brush", lambda t: damped(t, 0.15, 25, 0.3, 4), d)
    a.length(d)
    return s, (-160, -10, 320, 440)


def coloring_board():
    s = Skeleton("coloring_board")
    petals = "".join(ellipse(140 + 42 * math.cos(k * 2 * math.pi / 5 - math.pi / 2),
                             110 + 42 * math.sin(k * 2 * math.pi / 5 - math.pi / 2), 26, 26, "none", 6)
                     for k in range(5))
    outline = ('<path d="M140,150 Q132,190 140,228" fill="none" %s/>'
               % 'stroke="#2B2340" stroke-width="6" stroke-linecap="round"' + petals + ellipse(140, 110, 18, 18, "none", 6) +
               path("M140,200 C160,184 180,186 188,196 C176,210 158,210 140,200 Z", "none", 6))
    easel_parts(s, "")
    s.part("flower_outline", 280, 250, outline, anchor=(140, 242))
    s.part("petal_fill", 60, 60, ellipse(30, 30, 24, 24, WHITE, 0))
    s.part("center_fill", 40, 40, ellipse(20, 20, 16, 16, YELLOW, 0))
    s.part("leaf_fill", 60, 30, path("M4,18 C24,2 44,4 52,14 C40,28 22,28 4,18 Z", GRASS, 0), anchor=(4, 18))
    s.part("crayon", 120, 30, rect(24, 6, 86, 18, 5, SKY, 5) + path("M24,6 L6,15 L24,24 Z", SKY, 5) +
           rect(92, 6, 10, 18, 0, WHITE, 0), anchor=(60, 24))
    s.bone("root")
    s.bone("easel", "root")
    s.bone("board", "easel", 0, 150)
    s.bone("tray", "easel", 0, 150)
    s.bone("flower", "board", 0, 132)
    s.bone("crayon", "tray", -40, 12)
    s.slot("legs", "easel", "easel_legs")
    s.slot("board", "board", "board")
    for k in range(5):
        s.slot("petal%d" % k, "flower", "petal_fill", color=[CORAL, PINK, SKY, LILAC, ORANGE][k])
    s.slot("center", "flower", "center_fill")
    s.slot("leaf", "board", "leaf_fill")
    s.slot("outline", "board", "flower_outline")
    s.slot("tray", "tray", "tray")
    s.slot("crayon", "crayon", "crayon")
    s.attach("default", "legs", "easel_legs")
    s.attach("default", "board", "board")
    s.attach("default", "tray", "tray")
    for k in range(5):
        a = k * 2 * math.pi / 5 - math.pi / 2
        s.attach("default", "petal%d" % k, "petal_fill", at=(42 * math.cos(a), -42 * math.sin(a)))
    s.attach("default", "center", "center_fill")
    s.attach("default", "leaf", "leaf_fill", at=(0, 42))
    s.attach("default", "outline", "flower_outline")
    s.attach("default", "crayon", "crayon")
    palette = [CORAL, PINK, SKY, LILAC, ORANGE, GRASS, YELLOW]
    d = 2.6
    a = s.anim("Idle")
    easel_idle(a, d)
    rot(a, "flower", lambda t: 4 * wave(t, d), d)
    a.length(d)
    d = 1.2
    a = s.anim("Tap")
    easel_tap(a, d)
    for k in range(5):
        # The petals take new colours one after another, as if coloured in.
        a.color("petal%d" % k, [(0, palette[k])] +
                [(0.12 + 0.14 * j + 0.03 * k, palette[(k + j + 1) % len(palette)], "stepped") for j in range(6)] +
                [(1.2, palette[k])])
    rot(a, "crayon", lambda t: damped(t, 0.1, 30, 0.35, 4), d)
    pos(a, "crayon", lambda t: (0, hop(t, 0.15, 0.4, 30)), d)
    a.length(d)
    return s, (-160, -10, 320, 440)


# --- art gallery, door --------------------------------------------------------------

def art_gallery():
    s = Skeleton("art_gallery")
    s.part("wall", 400, 230, rect(8, 8, 384, 214, 28, "#FFF1D6") +
           shine(90, 28, 50, 8, -3, 0.5), anchor=(200, 222))
    s.part("ribbon", 220, 60, path("M10,14 L210,14 L196,30 L210,46 L10,46 L24,30 Z", CORAL) +
           path("%s" % star_points(110, 30, 16, 7), YELLOW, 4), anchor=(110, 30))
    pics = [
        ("pic_sun", SKY, ellipse(50, 44, 20, 20, YELLOW, 5) + line("M8,96 Q50,74 92,96", GRASS, 12, 0)),
        ("pic_fish", "#FFE7F0", ellipse(48, 54, 26, 16, ORANGE, 5) + path("M70,54 L90,40 L90,68 Z", ORANGE, 5) +
         ellipse(38, 50, 4, 4, INK, 0)),
        ("pic_tree", "#E9FBE0", rect(44, 58, 12, 36, 3, WOOD, 5) + ellipse(50, 44, 28, 24, GRASS, 5)),
    ]
    for name, bg, inner in pics:
        s.part(name, 116, 126, rect(6, 6, 104, 114, 10, ORANGE) + rect(16, 16, 84, 94, 4, bg, 0) +
               '<g transform="translate(8,12)">%s</g>' % inner + rect(16, 16, 84, 94, 4, "none", 5), anchor=(58, 6))
    s.bone("root")
    s.bone("wall", "root")
    s.bone("ribbon", "wall", 0, 212)
    for i, (x, y) in enumerate([(-122, 168), (0, 174), (122, 168)]):
        s.bone("frame%d" % i, "wall", x, y)
    s.slot("wall", "wall", "wall")
    for i, (name, _, _) in enumerate(pics):
        s.slot("frame%d" % i, "frame%d" % i, name)
        s.attach("default", "frame%d" % i, name)
    s.slot("ribbon", "ribbon", "ribbon")
    s.attach("default", "wall", "wall")
    s.attach("default", "ribbon", "ribbon")
    d = 3.0
    a = s.anim("Idle")
    for i in range(3):
        rot(a, "frame%d" % i, lambda t, i=i: 2.5 * wave(t, d, i * 0.3), d)
    rot(a, "ribbon", lambda t: 1.5 * wave(t, d / 2), d)
    a.length(d)
    d = 1.1
    a = s.anim("Tap")
    for i in range(3):
        rot(a, "frame%d" % i, lambda t, i=i: damped(t, 0.04 * i, 14, 0.42, 3.2), d)
    scl(a, "ribbon", lambda t: (1 + 0.18 * env(t, 0.0, 0.6, 0.15),) * 2, d)
    tap_bounce(a, "wall", d, height=14)
    a.length(d)
    return s, (-210, -10, 420, 260)


def door():
    s = Skeleton("door")
    s.part("doorway", 280, 470, rect(10, 10, 260, 460, 40, WOOD_DARK) + rect(32, 32, 216, 438, 26, "#3A2F5B", 0) +
           path("M32,470 L60,300 L220,300 L248,470 Z", "#FFD978", 0, 'opacity="0.55"'), anchor=(140, 466))
    s.part("panel", 216, 440, rect(4, 4, 208, 432, 24, ORANGE, 6) + rect(30, 34, 156, 150, 16, "#FFB870", 6) +
           rect(30, 214, 156, 190, 16, "#FFB870", 6) + shine(60, 60, 16, 30, 0, 0.35), anchor=(4, 436))
    s.part("knob", 40, 40, ellipse(20, 20, 13, 13, YELLOW, 6) + shine(16, 15, 4, 3, -30, 0.8))
    s.part("sign", 150, 110, line("M20,36 L75,6 L130,36", INK, 4, 0) + rect(10, 34, 130, 70, 14, PAPER) +
           ellipse(50, 68, 14, 14, CORAL, 5) + ellipse(80, 62, 12, 12, SKY, 5) + ellipse(108, 74, 10, 10, GRASS, 5),
           anchor=(75, 6))
    s.bone("root")
    s.bone("door", "root")
    s.bone("panel", "door", -108, 4)
    s.bone("knob", "panel", 180, 210)
    s.bone("sign", "door", 0, 400)
    for slot in ("doorway", "panel", "knob", "sign"):
        s.slot(slot, {"doorway": "door"}.get(slot, slot), slot)
        s.attach("default", slot, slot)
    d = 2.4
    a = s.anim("Idle")
    rot(a, "sign", lambda t: 3 * wave(t, d), d)
    a.length(d)
    d = 1.2
    a = s.anim("Tap")
    # The door swings open on its hinge (seen from the front it narrows), waits, closes.
    open_k = lambda t: smooth(t / 0.3) * (1 - smooth((t - 0.85) / 0.3))
    scl(a, "panel", lambda t: (1 - 0.78 * open_k(t), 1), d)
    rot(a, "sign", lambda t: damped(t, 0.05, 12, 0.4, 3), d)
    rot(a, "knob", lambda t: -60 * env(t, 0.0, 0.3, 0.1), d)
    a.length(d)
    return s, (-150, -10, 300, 490)


# --- pencil box, colour bucket, pencil ------------------------------------------------

def pencil_svg(w, h, body, tip_len=34):
    """A standing pencil, tip up, `w` x `h` with margins."""
    x0, x1 = 8, w - 8
    cx = w / 2.0
    return (rect(x0, tip_len + 8, x1 - x0, h - tip_len - 30, 4, body) +
            rect(x0, h - 30, x1 - x0, 22, 6, PINK) + rect(x0, h - 38, x1 - x0, 10, 0, "#C9C4DA", 5) +
            path("M%g,%g L%g,8 L%g,%g Z" % (x0, tip_len + 8, cx, x1, tip_len + 8), "#FFD9A8") +
            path("M%g,%g L%g,8 L%g,%g Z" % (cx - 7, 22, cx, cx + 7, 22), INK, 0) +
            shine(x0 + 6, h / 2, 3, h / 4, 0, 0.5))


def pencil_box():
    s = Skeleton("pencil_box")
    s.part("box_front", 200, 140, path("M10,10 L190,10 L176,130 L24,130 Z", SKY) +
           path("M30,52 L170,52", "none", 6) + ellipse(100, 92, 22, 22, YELLOW, 6) + shine(40, 30, 14, 5, 0, 0.5),
           anchor=(100, 130))
    s.part("box_back", 200, 30, rect(10, 8, 180, 16, 8, "#2F9BD0", 6), anchor=(100, 22))
    colors = [CORAL, GRASS, LILAC, ORANGE]
    for i, c in enumerate(colors):
        s.part("pencil%d" % i, 40, 190, pencil_svg(40, 190, c), anchor=(20, 182))
    s.bone("root")
    s.bone("box", "root")
    for i, x in enumerate([-54, -18, 18, 54]):
        s.bone("pencil%d" % i, "box", x, 40, [10, 4, -4, -10][i])
    s.slot("box_back", "box", "box_back")
    for i in range(4):
        s.slot("pencil%d" % i, "pencil%d" % i, "pencil%d" % i)
        s.attach("default", "pencil%d" % i, "pencil%d" % i)
    s.slot("box_front", "box", "box_front")
    s.attach("default", "box_back", "box_back", at=(0, 126))
    s.attach("default", "box_front", "box_front")
    d = 2.0
    a = s.anim("Idle")
    for i in range(4):
        pos(a, "pencil%d" % i, lambda t, i=i: (0, 5 + 5 * wave(t, d, i * 0.25)), d)
    a.length(d)
    d = 1.0
    a = s.anim("Tap")
    for i in range(4):
        t0 = 0.06 * i
        pos(a, "pencil%d" % i, lambda t, t0=t0: (0, hop(t, t0 + 0.05, 0.45, 70)), d)
        rot(a, "pencil%d" % i, lambda t, t0=t0, i=i: (1 if i % 2 else -1) * 18 * math.sin(
            math.pi * clamp01((t - t0 - 0.05) / 0.45)), d)
    scl(a, "box", lambda t: squash(t, 0.06, 0.3, 0.1), d)
    a.length(d)
    return s, (-110, -10, 220, 330)


def color_bucket():
    s = Skeleton("color_bucket")
    s.part("can", 170, 170, path("M12,26 L158,26 L146,160 L24,160 Z", SKY) + rect(20, 70, 132, 40, 0, WHITE, 0) +
           path("M20,70 L152,70 M22,110 L150,110", "none", 5) + ellipse(86, 90, 12, 12, CORAL, 5) +
           ellipse(85, 26, 73, 16, CORAL) + shine(40, 50, 8, 16, 0, 0.45), anchor=(85, 160))
    s.part("drip", 40, 80, path("M8,6 L32,6 L30,52 C30,66 24,72 20,72 C16,72 10,66 10,52 Z", CORAL, 6), anchor=(20, 8))
    s.part("handle", 190, 110, '<path d="M14,100 C14,10 176,10 176,100" fill="none" %s/>'
           % 'stroke="#2B2340" stroke-width="8" stroke-linecap="round"', anchor=(95, 100))
    for i, c in enumerate([CORAL, YELLOW, SKY]):
        s.part("drop%d" % i, 44, 52, path("M22,4 C30,18 38,26 38,34 C38,44 30,48 22,48 C14,48 6,44 6,34 "
                                          "C6,26 14,18 22,4 Z", c, 6) + shine(17, 30, 3, 6, 10, 0.7))
    s.bone("root")
    s.bone("can", "root")
    s.bone("handle", "can", 0, 140)
    s.bone("drip", "can", 40, 136)
    for i in range(3):
        s.bone("drop%d" % i, "can", 0, 150)
    s.slot("handle", "handle", "handle")
    s.slot("can", "can", "can")
    s.slot("drip", "drip", "drip")
    for i in range(3):
        s.slot("drop%d" % i, "drop%d" % i, None)
        s.attach("default", "drop%d" % i, "drop%d" % i)
    for slot in ("handle", "can", "drip"):
        s.attach("default", slot, slot)
    d = 2.4
    a = s.anim("Idle")
    scl(a, "drip", lambda t: (1, 1 + 0.25 * (0.5 + 0.5 * wave(t, d))), d)
    rot(a, "handle", lambda t: 3 * wave(t, d), d)
    a.length(d)
    d = 1.2
    a = s.anim("Tap")
    scl(a, "can", lambda t: squash(t, 0.08, 0.3, 0.14), d)
    pos(a, "can", lambda t: (0, hop(t, 0.08, 0.3, 16)), d)
    rot(a, "handle", lambda t: damped(t, 0.05, 25, 0.4, 3), d)
    for i, (vx, vy) in enumerate([(-150, 330), (20, 420), (170, 340)]):
        t0 = 0.12 + 0.03 * i
        fly = lambda t, t0=t0, vx=vx, vy=vy: ((vx * (t - t0), vy * (t - t0) - 900 * (t - t0) ** 2) if t >= t0 else (0, 0))
        pos(a, "drop%d" % i, fly, d)
        a.attachment("drop%d" % i, [(0, None), (t0, "drop%d" % i), (t0 + 0.62, None)])
    a.length(d)
    return s, (-130, -10, 260, 300)


def pencil():
    s = Skeleton("pencil")
    s.part("pencil", 70, 330, pencil_svg(70, 330, YELLOW, 56))
    s.part("shadow", 120, 30, ellipse(60, 15, 52, 10, INK, 0, 'opacity="0.16"'))
    s.part("squiggle", 120, 60, line("M10,40 Q30,8 50,36 T90,30 T110,20", CORAL, 9, 5))
    s.bone("root")
    # Centred on the pencil's middle so that the tap spins it in place.
    s.bone("pencil", "root", 0, 161)
    s.bone("squiggle", "root", 70, 30)
    s.slot("shadow", "root", "shadow")
    s.slot("squiggle", "squiggle", None)
    s.slot("pencil", "pencil", "pencil")
    for slot in ("shadow", "squiggle", "pencil"):
        s.attach("default", slot, slot)
    d = 2.2
    a = s.anim("Idle")
    rot(a, "pencil", lambda t: 3 * wave(t, d), d)
    a.length(d)
    d = 1.2
    a = s.anim("Tap")
    pos(a, "pencil", lambda t: (0, hop(t, 0.1, 0.6, 90)), d)
    rot(a, "pencil", lambda t: -360 * smooth((t - 0.12) / 0.56), d)
    scl(a, "pencil", lambda t: squash(t, 0.1, 0.6, 0.1), d)
    a.attachment("squiggle", [(0, None), (0.7, "squiggle"), (1.2, None)])
    scl(a, "squiggle", lambda t: (smooth((t - 0.7) / 0.2), 1), d)
    a.length(d)
    return s, (-80, -10, 230, 350)


ROOM_HEIGHT = 1152

# Live element type (as the home screen names it) → skeleton, and where its
# origin (feet or bottom centre) sits in the 2048 x 1152 room picture, in
# pixels from the picture's top-left (written out from the bottom-left, y up).
ELEMENTS = [
    ("NeonBoard", neon_board, (820, 470)),
    ("NormalDrawingBoard", drawing_board, (400, 985)),
    ("ColoringBoard", coloring_board, (1230, 985)),
    ("ArtGallery", art_gallery, (1440, 560)),
    ("Door", door, (1830, 822)),
    ("PencilBox", pencil_box, (540, 1100)),
    ("ColorBucket", color_bucket, (1620, 1090)),
    ("Pencil", pencil, (150, 1080)),
]
KIVVO_SPOT = (880, 1000)


def room_position(spot):
    return [spot[0], ROOM_HEIGHT - spot[1]]


def build(folder):
    table = []
    for kind, make, spot in ELEMENTS:
        s, bounds = make()
        s.write(folder, bounds)
        table.append({"m_ElementType": kind, "skeleton": "skeletons/%s.json" % s.name,
                      "m_IdleAnimation": "Idle", "m_TapAnimation": "Tap", "roomPosition": room_position(spot)})
    return table
