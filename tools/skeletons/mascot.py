"""Kivvo, the mascot: a round paint-drop buddy with big eyes, stubby arms and a
crown of three paint drops. Skins: "default" (the body), "hat" (a lilac
beret) and "brush" (a paintbrush in the right hand), combined by the game.

Animations: the home set and the drawing-scene set under "Gameplay/". Every
talking animation fires one event named after its voice line, right where
the voice starts; idle animations fire none.
"""

import math

from skel import (CORAL, GRASS, INK, LILAC, ORANGE, PINK, SKY, WHITE, YELLOW, Skeleton, ellipse, heart_path,
                  line, path, rect, shine, star_points, wave)

BODY_LIGHT = "#FFE08A"
MOUTH_DARK = "#7A2E3A"
STEP = 1 / 20.0


# --- parts ------------------------------------------------------------------------

def add_parts(s):
    drops = (
        path("M70,58 C76,40 88,30 96,26 C98,40 96,58 88,68 C80,76 66,72 70,58 Z", SKY) +
        path("M170,58 C164,40 152,30 144,26 C142,40 144,58 152,68 C160,76 174,72 170,58 Z", GRASS) +
        path("M120,6 C132,24 142,36 142,52 C142,64 132,72 120,72 C108,72 98,64 98,52 C98,36 108,24 120,6 Z", CORAL) +
        shine(113, 46, 6, 10, -15, 0.6))
    body = (drops +
            path("M120,44 C182,44 230,84 230,142 C230,196 184,236 120,236 C56,236 10,196 10,142 "
                 "C10,84 58,44 120,44 Z", YELLOW) +
            ellipse(120, 184, 66, 42, BODY_LIGHT, 0) +
            shine(70, 92, 28, 16, -30, 0.6) + shine(52, 120, 7, 5, -30, 0.5) +
            ellipse(196, 120, 9, 8, CORAL, 0) + ellipse(206, 146, 6, 5, SKY, 0) + ellipse(40, 170, 7, 6, LILAC, 0) +
            path("M120,44 C182,44 230,84 230,142 C230,196 184,236 120,236 C56,236 10,196 10,142 "
                 "C10,84 58,44 120,44 Z", "none"))
    s.part("body", 240, 250, body, anchor=(120, 236))
    s.part("eye", 64, 78, ellipse(32, 39, 26, 32, WHITE, 6))
    s.part("pupil", 36, 42, ellipse(18, 21, 13, 16, INK, 0) + ellipse(13, 14, 5, 6, WHITE, 0) +
           ellipse(23, 28, 2.5, 2.5, WHITE, 0))
    s.part("eye_closed", 64, 44, line("M12,30 Q32,6 52,30", INK, 8, 0))
    s.part("cheek", 44, 28, ellipse(22, 14, 18, 10, PINK, 0, 'opacity="0.85"'))
    s.part("mouth_smile", 72, 42, line("M12,12 Q36,38 60,12", INK, 7, 0))
    tongue_clip = '<clipPath id="m1"><path d="M8,10 Q32,14 56,10 Q56,50 32,50 Q8,50 8,10 Z"/></clipPath>'
    s.part("mouth_open", 64, 60,
           tongue_clip + path("M8,10 Q32,14 56,10 Q56,50 32,50 Q8,50 8,10 Z", MOUTH_DARK, 0) +
           '<g clip-path="url(#m1)">' + ellipse(32, 48, 16, 10, CORAL, 0) + '</g>' +
           path("M8,10 Q32,14 56,10 Q56,50 32,50 Q8,50 8,10 Z", "none", 6))
    s.part("mouth_o", 44, 50, ellipse(22, 25, 12, 16, MOUTH_DARK, 6))
    s.part("mouth_sad", 72, 42, line("M12,32 Q36,8 60,32", INK, 7, 0))
    grin_clip = '<clipPath id="m2"><path d="M8,10 Q44,16 80,10 Q72,50 44,50 Q16,50 8,10 Z"/></clipPath>'
    s.part("mouth_grin", 88, 60,
           grin_clip + path("M8,10 Q44,16 80,10 Q72,50 44,50 Q16,50 8,10 Z", MOUTH_DARK, 0) +
           '<g clip-path="url(#m2)">' + ellipse(44, 52, 20, 12, CORAL, 0) + rect(22, 6, 44, 10, 3, WHITE, 0) +
           '</g>' + path("M8,10 Q44,16 80,10 Q72,50 44,50 Q16,50 8,10 Z", "none", 6))
    s.part("arm", 52, 100, rect(9, 6, 34, 66, 17, YELLOW) + ellipse(26, 78, 18, 17, YELLOW) +
           shine(20, 72, 5, 4, -30, 0.6), anchor=(26, 16))
    s.part("foot", 76, 46, ellipse(38, 24, 32, 17, CORAL) + shine(28, 18, 9, 4, -10, 0.6))
    s.part("shadow", 210, 40, ellipse(105, 20, 96, 14, INK, 0, 'opacity="0.16"'))
    s.part("brush", 44, 156,
           rect(16, 54, 12, 96, 6, ORANGE, 6) +
           rect(12, 40, 20, 18, 3, "#C9C4DA", 6) +
           path("M22,6 C32,20 34,30 32,42 L12,42 C10,30 12,20 22,6 Z", SKY, 6) +
           shine(18, 26, 3, 7, 10, 0.7), anchor=(22, 112))
    s.part("hat", 176, 96,
           ellipse(88, 28, 10, 10, LILAC, 7) +
           path("M14,66 C14,40 50,28 88,28 C130,28 164,42 164,64 C164,80 130,84 88,84 C48,84 14,82 14,66 Z", LILAC) +
           path("M22,72 C50,80 126,80 156,70", "none", 6) +
           shine(58, 46, 20, 8, -8, 0.5), anchor=(88, 80))
    s.part("heart", 64, 60, path(heart_path(32, 30, 44), CORAL, 6) + shine(22, 20, 6, 4, -30, 0.7))
    s.part("sparkle", 72, 72, path(star_points(36, 36, 30, 13), YELLOW, 6) + shine(30, 28, 5, 3, -30, 0.8))
    s.part("question", 52, 76,
           line("M14,24 Q14,8 27,8 Q40,8 40,22 Q40,32 28,38 L27,48", LILAC, 9, 6) + ellipse(27, 64, 7, 7, LILAC, 5))
    s.part("note", 56, 72, line("M20,58 L20,12 L44,8 L44,20 L20,24", SKY, 7, 6) + ellipse(14, 58, 10, 8, SKY, 5))


def add_rig(s):
    s.bone("root")
    s.bone("foot_l", "root", -48, 16)
    s.bone("foot_r", "root", 48, 16)
    s.bone("body", "root", 0, 22)
    s.bone("face", "body", 0, 100)
    s.bone("eye_l", "face", -40, 18)
    s.bone("eye_r", "face", 40, 18)
    s.bone("pupil_l", "eye_l", 4, -5)
    s.bone("pupil_r", "eye_r", -4, -5)
    s.bone("mouth", "face", 0, -32)
    s.bone("arm_l", "body", -100, 80, -35)
    s.bone("arm_r", "body", 100, 80, 35)
    # The brush counter-turns against the arm (see Motion.write) so it stays upright.
    s.bone("brush", "arm_r", 0, -62)
    s.bone("hat", "body", 58, 176, -24)
    s.bone("fx", "body", 104, 214)

    # Arms come after the body so that a raised or waving arm stays in sight.
    for slot, bone, att in (("shadow", "root", "shadow"), ("foot_l", "foot_l", "foot"), ("foot_r", "foot_r", "foot"),
                            ("body", "body", "body"), ("cheek_l", "face", "cheek"), ("cheek_r", "face", "cheek"),
                            ("eye_l", "eye_l", "eye"), ("eye_r", "eye_r", "eye"), ("pupil_l", "pupil_l", "pupil"),
                            ("pupil_r", "pupil_r", "pupil"), ("mouth", "mouth", "mouth_smile"), ("hat", "hat", "hat"),
                            ("arm_l", "arm_l", "arm"), ("brush", "brush", "brush"), ("arm_r", "arm_r", "arm"),
                            ("fx", "fx", None)):
        s.slot(slot, bone, att)

    d = "default"
    s.attach(d, "shadow", "shadow", at=(0, 4))
    s.attach(d, "foot_l", "foot", rotation=8)
    s.attach(d, "foot_r", "foot", rotation=-8)
    s.attach(d, "arm_l", "arm")
    s.attach(d, "arm_r", "arm")
    s.attach(d, "body", "body")
    s.attach(d, "cheek_l", "cheek", at=(-70, -20))
    s.attach(d, "cheek_r", "cheek", at=(70, -20))
    for side in ("l", "r"):
        s.attach(d, "eye_" + side, "eye")
        s.attach(d, "eye_" + side, "eye_closed", at=(0, -4))
        s.attach(d, "pupil_" + side, "pupil")
    for m in ("mouth_smile", "mouth_open", "mouth_o", "mouth_grin", "mouth_sad"):
        s.attach(d, "mouth", m)
    for fx in ("heart", "sparkle", "question", "note"):
        s.attach(d, "fx", fx)
    s.attach("hat", "hat", "hat", scale=0.78)
    s.attach("brush", "brush", "brush", rotation=-48)


# --- motion helpers -----------------------------------------------------------------

def clamp01(x):
    return max(0.0, min(1.0, x))


def smooth(x):
    x = clamp01(x)
    return x * x * (3 - 2 * x)


def env(t, a, b, fade=0.2):
    """0 before a, rising to 1 over `fade`, 1 until b - fade, back to 0 at b."""
    if t <= a or t >= b:
        return 0.0
    return min(smooth((t - a) / fade), smooth((b - t) / fade))


def hop(t, t0, length=0.36, height=34):
    if t0 <= t <= t0 + length:
        return height * math.sin(math.pi * (t - t0) / length)
    return 0.0


def squash(t, t0, length=0.36, amount=0.12):
    """Squash before a hop, stretch in the air, settle after: (scaleX, scaleY)."""
    pre, post = 0.08, 0.12
    if t0 - pre <= t < t0:
        k = math.sin(math.pi * (t - (t0 - pre)) / pre)
        return 1 + amount * k, 1 - amount * k
    if t0 <= t <= t0 + length:
        k = math.sin(math.pi * (t - t0) / length)
        return 1 - amount * 0.5 * k, 1 + amount * 0.7 * k
    if t0 + length < t <= t0 + length + post:
        k = math.sin(math.pi * (t - t0 - length) / post)
        return 1 + amount * 0.8 * k, 1 - amount * 0.8 * k
    return 1.0, 1.0


def breathe(t, period):
    k = wave(t, period)
    return 1 + 0.015 * k, 1 - 0.02 * k


def mouth_talk(t0, t1, end="mouth_smile"):
    """Stepped mouth shapes while the voice plays."""
    shapes = ["mouth_open", "mouth_smile", "mouth_o", "mouth_open", "mouth_grin", "mouth_smile"]
    keys, t, i = [], t0, 0
    while t < t1 - 0.05:
        keys.append((t, shapes[i % len(shapes)]))
        t += 0.11 if i % 3 != 2 else 0.14
        i += 1
    keys.append((t1, end))
    return keys


class Motion:
    """Channels of one animation as functions of time; sampled into keys."""

    def __init__(self, duration):
        self.duration = duration
        self.rot = {}      # bone → f(t) degrees added to the set-up rotation
        self.pos = {}      # bone → f(t) (dx, dy)
        self.scl = {}      # bone → f(t) (sx, sy)
        self.mouth = [(0, "mouth_smile")]
        self.eyes = [(0, "eye")]
        self.fx = None     # (name, t0, t1)
        self.events = []

    def blink(self, t, length=0.14):
        self.eyes += [(t, "eye_closed"), (t + length, "eye")]

    def happy_eyes(self, t0, t1):
        self.eyes += [(t0, "eye_closed"), (t1, "eye")]

    def write(self, s, name):
        a = s.anim(name)
        d = self.duration
        if "arm_r" in self.rot and "brush" not in self.rot:
            arm = self.rot["arm_r"]
            self.rot["brush"] = lambda t: -0.85 * arm(t)
        for bone, f in sorted(self.rot.items()):
            a.rotate_fn(bone, f, 0, d, STEP)
        for bone, f in sorted(self.pos.items()):
            a.translate_fn(bone, f, 0, d, STEP)
        for bone, f in sorted(self.scl.items()):
            a.scale_fn(bone, f, 0, d, STEP)
        if len(self.mouth) > 1:
            a.attachment("mouth", sorted(self.mouth, key=lambda k: k[0]))
        if len(self.eyes) > 1:
            eyes = sorted(self.eyes, key=lambda k: k[0])
            pupils = [(t, "pupil" if n == "eye" else None) for t, n in eyes]
            for side in ("l", "r"):
                a.attachment("eye_" + side, eyes)
                a.attachment("pupil_" + side, pupils)
        if self.fx:
            fx, t0, t1 = self.fx
            a.attachment("fx", [(0, None), (t0, fx), (t1, None)])
            def pop(t):
                if t < t0 or t >= t1:
                    return 0.0, 0.0
                k = 1.25 * smooth((t - t0) / 0.2) - 0.25 * smooth((t - t0 - 0.2) / 0.15)
                return k, k
            a.scale_fn("fx", pop, 0, d, STEP)
            a.translate_fn("fx", lambda t: (0, 30 * clamp01((t - t0) / max(0.01, t1 - t0))), 0, d, STEP)
            a.color("fx", [(0, WHITE), (max(t0, t1 - 0.3), WHITE), (t1, "#FFFFFF00")])
        for t, ev in self.events:
            a.event(t, ev)
        a.length(d)


def voice(m, name, t0, length):
    m.events.append((t0, name))
    m.mouth += mouth_talk(t0 + 0.02, t0 + length)


# --- animations ---------------------------------------------------------------------

def idle(blink_at=None):
    d = 2.4
    m = Motion(d)
    m.scl["body"] = lambda t: breathe(t, d)
    m.rot["arm_l"] = lambda t: -4 * wave(t, d)
    m.rot["arm_r"] = lambda t: 4 * wave(t, d)
    m.pos["face"] = lambda t: (0, 2 * wave(t, d, 0.1))
    m.rot["hat"] = lambda t: 2 * wave(t, d, 0.2)
    if blink_at is not None:
        m.blink(blink_at)
        m.blink(blink_at + 0.3, 0.12)
    return m


def hi():
    m = Motion(2.0)
    raise_arm = lambda t: smooth(t / 0.25) * (1 - smooth((t - 1.6) / 0.35))
    m.rot["arm_r"] = lambda t: raise_arm(t) * (125 + 22 * wave(t, 0.36))
    m.rot["arm_l"] = lambda t: -8 * raise_arm(t)
    m.rot["body"] = lambda t: 5 * raise_arm(t)
    m.pos["body"] = lambda t: (0, hop(t, 0.12, 0.34, 26))
    m.scl["body"] = lambda t: squash(t, 0.12, 0.34)
    m.rot["hat"] = lambda t: -6 * raise_arm(t) * wave(t, 0.36)
    voice(m, "Hi", 0.1, 1.0)
    return m


def tap():
    m = Motion(2.4)
    def scl(t):
        if t < 0.12:
            k = math.sin(math.pi / 2 * t / 0.12)
            return 1 + 0.18 * k, 1 - 0.2 * k
        if t < 0.45:
            k = math.cos(math.pi / 2 * (t - 0.12) / 0.33)
            return 1 + 0.18 * k - 0.1 * math.sin(math.pi * (t - 0.12) / 0.33), 1 - 0.2 * k + 0.14 * math.sin(
                math.pi * (t - 0.12) / 0.33)
        return 1.0, 1.0
    m.scl["body"] = scl
    wiggle = lambda t: env(t, 0.3, 2.1, 0.2) * 7 * wave(t, 0.3)
    m.rot["body"] = wiggle
    m.rot["arm_l"] = lambda t: env(t, 0.05, 2.2, 0.2) * (-50 - 15 * wave(t, 0.3))
    m.rot["arm_r"] = lambda t: env(t, 0.05, 2.2, 0.2) * (50 + 15 * wave(t, 0.3))
    m.rot["hat"] = lambda t: -wiggle(t) * 1.2
    m.happy_eyes(0.05, 2.0)
    m.events.append((0.05, "Tap"))
    m.mouth += [(0.05 + 0.15 * i, "mouth_grin" if i % 2 == 0 else "mouth_open") for i in range(13)]
    m.mouth.append((2.1, "mouth_smile"))
    return m


def i_am_kivvo():
    m = Motion(2.6)
    open_arms = lambda t: smooth((t - 0.05) / 0.3) * (1 - smooth((t - 2.15) / 0.35))
    m.rot["arm_l"] = lambda t: open_arms(t) * (-75 - 6 * wave(t, 0.5))
    m.rot["arm_r"] = lambda t: open_arms(t) * (75 + 6 * wave(t, 0.5))
    m.pos["body"] = lambda t: (0, hop(t, 0.15, 0.36, 30) + hop(t, 1.55, 0.3, 18))
    m.scl["body"] = lambda t: tuple(a * b for a, b in zip(squash(t, 0.15, 0.36), squash(t, 1.55, 0.3, 0.08)))
    m.rot["body"] = lambda t: 3 * open_arms(t) * wave(t, 1.0)
    m.fx = ("sparkle", 0.3, 2.3)
    voice(m, "I_Am_Kivvo", 0.1, 2.0)
    return m


def lets_color_pictures():
    m = Motion(2.3)
    on = lambda t: smooth(t / 0.25) * (1 - smooth((t - 1.9) / 0.35))
    m.rot["arm_r"] = lambda t: on(t) * (40 + 22 * wave(t, 0.28))
    m.rot["body"] = lambda t: -5 * on(t)
    m.pos["pupil_l"] = m.pos["pupil_r"] = lambda t: (5 * on(t), -4 * on(t))
    m.pos["face"] = lambda t: (4 * on(t), 2 * wave(t, 0.56))
    voice(m, "Lets_Color_Pictures", 0.1, 1.62)
    return m


def lets_draw_something():
    m = Motion(2.2)
    on = lambda t: smooth(t / 0.25) * (1 - smooth((t - 1.8) / 0.35))
    m.rot["arm_r"] = lambda t: on(t) * (75 + 28 * wave(t, 0.5))
    m.pos["arm_r"] = lambda t: (on(t) * 6 * wave(t, 0.5, 0.25), 0)
    m.rot["body"] = lambda t: -3 * on(t) * wave(t, 1.0)
    m.pos["pupil_l"] = m.pos["pupil_r"] = lambda t: (on(t) * (4 + 2 * wave(t, 0.5)), on(t) * 3 * wave(t, 0.5, 0.25))
    m.fx = ("sparkle", 1.0, 2.0)
    voice(m, "Lets_Draw_Something", 0.1, 1.55)
    return m


def lets_play_with_colors():
    m = Motion(2.4)
    on = lambda t: smooth(t / 0.2) * (1 - smooth((t - 2.0) / 0.35))
    m.rot["arm_l"] = lambda t: on(t) * (-60 - 45 * wave(t, 0.6))
    m.rot["arm_r"] = lambda t: on(t) * (60 - 45 * wave(t, 0.6))
    m.pos["body"] = lambda t: (0, hop(t, 0.2, 0.3, 22) + hop(t, 0.8, 0.3, 22) + hop(t, 1.4, 0.3, 22))
    m.scl["body"] = lambda t: tuple(
        a * b * c for a, b, c in zip(squash(t, 0.2, 0.3, 0.08), squash(t, 0.8, 0.3, 0.08), squash(t, 1.4, 0.3, 0.08)))
    m.rot["hat"] = lambda t: 6 * on(t) * wave(t, 0.6)
    voice(m, "Lets_Play_With_Colors", 0.1, 1.7)
    return m


def look_at_our_art():
    m = Motion(2.0)
    on = lambda t: smooth(t / 0.3) * (1 - smooth((t - 1.6) / 0.35))
    m.rot["arm_l"] = lambda t: on(t) * (-95 - 5 * wave(t, 0.4))
    m.rot["body"] = lambda t: 6 * on(t)
    m.pos["face"] = lambda t: (-7 * on(t), 2 * on(t))
    m.pos["pupil_l"] = m.pos["pupil_r"] = lambda t: (-7 * on(t), 4 * on(t))
    m.fx = ("heart", 0.5, 1.8)
    voice(m, "Look_At_Our_Art", 0.1, 1.3)
    return m


def hmm():
    m = Motion(2.2)
    on = lambda t: smooth(t / 0.3) * (1 - smooth((t - 1.8) / 0.35))
    m.rot["arm_r"] = lambda t: on(t) * (135 + 6 * wave(t, 0.25))
    m.rot["body"] = lambda t: -7 * on(t)
    m.pos["pupil_l"] = m.pos["pupil_r"] = lambda t: (5 * on(t), 7 * on(t))
    m.pos["face"] = lambda t: (3 * on(t), 3 * on(t))
    m.rot["hat"] = lambda t: 8 * on(t)
    m.fx = ("question", 0.3, 2.0)
    m.events.append((0.1, "Hmm"))
    m.mouth += [(0.12, "mouth_o"), (1.4, "mouth_smile")]
    return m


def cmon_lets_make_something():
    m = Motion(3.0)
    on = lambda t: smooth(t / 0.3) * (1 - smooth((t - 2.6) / 0.35))
    m.rot["arm_r"] = lambda t: on(t) * (115 + 25 * wave(t, 0.5))
    m.rot["arm_l"] = lambda t: on(t) * -20
    m.rot["body"] = lambda t: on(t) * (4 + 3 * wave(t, 0.5))
    m.pos["body"] = lambda t: (0, hop(t, 2.3, 0.34, 28))
    m.scl["body"] = lambda t: squash(t, 2.3, 0.34)
    m.pos["pupil_l"] = m.pos["pupil_r"] = lambda t: (0, -3 * on(t))
    voice(m, "Cmon_Lets_Make_Something", 0.1, 2.45)
    return m


def giggling():
    m = Motion(1.6)
    on = lambda t: env(t, 0.0, 1.5, 0.15)
    m.rot["body"] = lambda t: on(t) * 5 * wave(t, 0.18)
    m.scl["body"] = lambda t: (1 + 0.03 * on(t) * wave(t, 0.09), 1 - 0.03 * on(t) * wave(t, 0.09))
    m.rot["arm_l"] = lambda t: on(t) * 22
    m.rot["arm_r"] = lambda t: on(t) * -22
    m.happy_eyes(0.05, 1.45)
    m.events.append((0.05, "Giggling"))
    m.mouth += [(0.05 + 0.12 * i, "mouth_grin" if i % 2 == 0 else "mouth_open") for i in range(11)]
    m.mouth.append((1.4, "mouth_smile"))
    return m


def i_like_the_color():
    m = Motion(1.9)
    on = lambda t: smooth(t / 0.25) * (1 - smooth((t - 1.5) / 0.35))
    m.rot["arm_r"] = lambda t: on(t) * 110
    m.pos["face"] = lambda t: (0, -4 * on(t) * max(0.0, wave(t, 0.5)))
    m.rot["body"] = lambda t: 3 * on(t) * wave(t, 0.5)
    m.fx = ("sparkle", 0.4, 1.7)
    voice(m, "I_Like_The_Color", 0.1, 1.25)
    return m


def i_love_it():
    m = Motion(1.6)
    on = lambda t: smooth(t / 0.2) * (1 - smooth((t - 1.25) / 0.3))
    m.rot["arm_l"] = lambda t: on(t) * -105
    m.rot["arm_r"] = lambda t: on(t) * 105
    m.pos["body"] = lambda t: (0, hop(t, 0.15, 0.4, 36))
    m.scl["body"] = lambda t: squash(t, 0.15, 0.4)
    m.happy_eyes(0.15, 1.3)
    m.fx = ("heart", 0.2, 1.5)
    voice(m, "I_Love_It", 0.1, 0.9)
    return m


def its_so_pretty():
    m = Motion(1.9)
    on = lambda t: env(t, 0.0, 1.8, 0.25)
    m.rot["body"] = lambda t: on(t) * 6 * wave(t, 0.9)
    m.rot["arm_l"] = lambda t: on(t) * 28
    m.rot["arm_r"] = lambda t: on(t) * -28
    m.rot["hat"] = lambda t: -on(t) * 6 * wave(t, 0.9)
    m.happy_eyes(0.2, 1.5)
    m.fx = ("sparkle", 0.3, 1.7)
    voice(m, "Its_So_Pretty", 0.1, 1.2)
    return m


def this_is_great_picture():
    m = Motion(2.2)
    on = lambda t: smooth(t / 0.2) * (1 - smooth((t - 1.85) / 0.3))
    m.rot["arm_l"] = lambda t: on(t) * (-90 - 25 * wave(t, 0.45))
    m.rot["arm_r"] = lambda t: on(t) * (90 - 25 * wave(t, 0.45))
    m.pos["body"] = lambda t: (0, hop(t, 0.2, 0.32, 24) + hop(t, 1.2, 0.32, 24))
    m.scl["body"] = lambda t: tuple(a * b for a, b in zip(squash(t, 0.2, 0.32, 0.09), squash(t, 1.2, 0.32, 0.09)))
    m.fx = ("sparkle", 0.4, 2.0)
    voice(m, "This_Is_Great_Picture", 0.1, 1.6)
    return m


def well_done():
    m = Motion(1.6)
    on = lambda t: smooth(t / 0.2) * (1 - smooth((t - 1.25) / 0.3))
    m.rot["arm_r"] = lambda t: on(t) * (115 + 8 * wave(t, 0.4))
    m.pos["body"] = lambda t: (0, hop(t, 0.15, 0.3, 20))
    m.scl["body"] = lambda t: squash(t, 0.15, 0.3, 0.08)
    m.pos["face"] = lambda t: (0, -4 * on(t) * max(0.0, wave(t, 0.4)))
    m.fx = ("sparkle", 0.25, 1.4)
    voice(m, "Well_Done", 0.1, 0.95)
    return m


def wow():
    m = Motion(1.4)
    on = lambda t: smooth(t / 0.15) * (1 - smooth((t - 1.05) / 0.3))
    m.rot["arm_l"] = lambda t: on(t) * -80
    m.rot["arm_r"] = lambda t: on(t) * 80
    m.pos["body"] = lambda t: (0, hop(t, 0.08, 0.42, 40))
    m.scl["body"] = lambda t: squash(t, 0.08, 0.42, 0.14)
    m.scl["eye_l"] = m.scl["eye_r"] = lambda t: (1 + 0.2 * on(t), 1 + 0.2 * on(t))
    m.fx = ("sparkle", 0.15, 1.2)
    m.events.append((0.05, "Wow"))
    m.mouth += [(0.05, "mouth_o"), (1.1, "mouth_smile")]
    return m


def dance():
    beat = 0.4
    m = Motion(3.2)
    on = lambda t: env(t, 0.0, 3.15, 0.2)
    bounce = lambda t: abs(math.sin(math.pi * t / beat))
    m.pos["body"] = lambda t: (on(t) * 8 * wave(t, 2 * beat), on(t) * 22 * bounce(t))
    m.scl["body"] = lambda t: (1 + 0.05 * on(t) * (1 - bounce(t)), 1 - 0.06 * on(t) * (1 - bounce(t)))
    m.rot["body"] = lambda t: on(t) * 8 * wave(t, 2 * beat)
    m.rot["arm_l"] = lambda t: on(t) * (-70 - 50 * wave(t, 2 * beat))
    m.rot["arm_r"] = lambda t: on(t) * (70 - 50 * wave(t, 2 * beat))
    m.pos["foot_l"] = lambda t: (0, on(t) * 10 * max(0.0, wave(t, 2 * beat)))
    m.pos["foot_r"] = lambda t: (0, on(t) * 10 * max(0.0, -wave(t, 2 * beat)))
    m.rot["hat"] = lambda t: -on(t) * 10 * wave(t, 2 * beat, 0.15)
    m.fx = ("note", 0.3, 3.0)
    for i in range(3):
        m.blink(0.9 + i * 0.8, 0.2)
    voice(m, "Dance", 0.1, 2.1)
    return m


def sad():
    """A save that did not work: he droops, looks down and sighs, then perks up."""
    m = Motion(2.2)
    on = lambda t: smooth(t / 0.35) * (1 - smooth((t - 1.75) / 0.4))
    m.pos["body"] = lambda t: (0, -14 * on(t))
    m.scl["body"] = lambda t: (1 + 0.04 * on(t), 1 - 0.07 * on(t) + 0.02 * on(t) * wave(t, 1.1))
    m.rot["body"] = lambda t: -4 * on(t)
    m.rot["arm_l"] = lambda t: on(t) * 14
    m.rot["arm_r"] = lambda t: -on(t) * 14
    m.pos["face"] = lambda t: (0, -8 * on(t))
    m.rot["hat"] = lambda t: 9 * on(t)
    m.blink(0.25, 0.3)
    m.blink(1.2, 0.35)
    m.events.append((0.15, "Hmm"))
    m.mouth += [(0.1, "mouth_sad"), (1.9, "mouth_smile")]
    return m


HOME = {
    "Idle": lambda: idle(),
    "Idle_Blink": lambda: idle(1.1),
    "Hi": hi,
    "Tap": tap,
    "I_Am_Kivvo": i_am_kivvo,
    "Lets_Color_Pictures": lets_color_pictures,
    "Lets_Draw_Something": lets_draw_something,
    "Lets_Play_With_Colors": lets_play_with_colors,
    "Look_At_Our_Art": look_at_our_art,
    "Hmm": hmm,
    "Cmon_Lets_Make_Something": cmon_lets_make_something,
}

GAMEPLAY = {
    "Idle": lambda: idle(),
    "Idle_Blink": lambda: idle(0.9),
    "Hi": hi,
    "Tap": tap,
    "I_Am_Kivvo": i_am_kivvo,
    "Giggling": giggling,
    "Cmon_Lets_Make_Something": cmon_lets_make_something,
    "Lets_Play_With_Colors": lets_play_with_colors,
    "I_Like_The_Color": i_like_the_color,
    "I_Love_It": i_love_it,
    "Its_So_Pretty": its_so_pretty,
    "This_Is_Great_Picture": this_is_great_picture,
    "Well_Done": well_done,
    "Wow": wow,
    "Dance": dance,
    "Sad": sad,
}


def build(folder):
    s = Skeleton("kivvo")
    add_parts(s)
    add_rig(s)
    for name, make in HOME.items():
        make().write(s, name)
    for name, make in GAMEPLAY.items():
        make().write(s, "Gameplay/" + name)
    s.write(folder, (-180, -10, 360, 340))
    return s
