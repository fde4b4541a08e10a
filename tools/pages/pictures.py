"""The colouring pictures, drawn as outline SVG on a 1322 x 930 page.

Every shape is white with a thick dark outline and is drawn back to front, so
a shape in front hides the lines behind it; make_pages.py then turns the
white into transparency. Only white and the ink colour are used here.
"""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "art"))
from kit import INK, WHITE, poly_d, rounded_poly_d, star_points, svg  # noqa: E402

W, H = 1322, 930
LW = 10          # main outline width in page pixels
DETAIL = 8       # width of inner detail lines


class Pic:
    def __init__(self):
        self.items = []
        self.defs = []
        self._clip = 0

    # --- primitives -------------------------------------------------------------
    def shape(self, tag, sw=LW, **attrs):
        self.items.append(_el(tag, fill=WHITE, stroke=INK, stroke_width=sw,
                              stroke_linejoin="round", **attrs))

    def path(self, d, sw=LW, **attrs):
        self.shape("path", sw=sw, d=d, **attrs)

    def line(self, d, sw=DETAIL, **attrs):
        self.items.append(_el("path", d=d, fill="none", stroke=INK, stroke_width=sw,
                              stroke_linecap="round", stroke_linejoin="round", **attrs))

    def tube(self, d, width, **attrs):
        """A rounded band of `width` with an outline: a stroked path drawn twice."""
        self.items.append(_el("path", d=d, fill="none", stroke=INK, stroke_width=width + 2 * LW,
                              stroke_linecap="round", stroke_linejoin="round", **attrs))
        self.items.append(_el("path", d=d, fill="none", stroke=WHITE, stroke_width=width,
                              stroke_linecap="round", stroke_linejoin="round", **attrs))

    def dot(self, cx, cy, r):
        self.items.append(_el("circle", cx=cx, cy=cy, r=r, fill=INK))

    def eye(self, cx, cy, r, dx=0.0, dy=0.0):
        self.shape("ellipse", cx=cx, cy=cy, rx=r, ry=r * 1.15, sw=DETAIL)
        self.dot(cx + dx * r * 0.3, cy + dy * r * 0.3, r * 0.55)
        self.items.append(_el("circle", cx=cx + dx * r * 0.3 - r * 0.2, cy=cy + dy * r * 0.3 - r * 0.22,
                              r=r * 0.2, fill=WHITE))

    def union(self, parts, **attrs):
        """Outline of the union of several shapes (no lines inside)."""
        for tag, a in parts:
            self.items.append(_el(tag, fill=WHITE, stroke=INK, stroke_width=2 * LW, **a, **attrs))
        for tag, a in parts:
            self.items.append(_el(tag, fill=WHITE, **a, **attrs))

    def inside(self, tag, attrs, lines, sw=DETAIL):
        """Draws `lines` clipped to a shape that is already drawn, then its outline again."""
        self._clip += 1
        cid = "clip%d" % self._clip
        self.defs.append('<clipPath id="%s">%s</clipPath>' % (cid, _el(tag, **attrs)))
        self.items.append("<g clip-path=\"url(#%s)\">" % cid)
        for d in lines:
            self.line(d, sw=sw)
        self.items.append("</g>")
        self.items.append(_el(tag, fill="none", stroke=INK, stroke_sw=LW, stroke_linejoin="round", **attrs))

    def begin(self, transform):
        self.items.append('<g transform="%s">' % transform)

    def end(self):
        self.items.append("</g>")

    # --- scenery ------------------------------------------------------------------
    def star(self, cx, cy, ro, ri=None, n=5, rot=-90, sw=DETAIL):
        self.path(rounded_poly_d(star_points(cx, cy, ro, ri or ro * 0.48, n, rot), ro * 0.18), sw=sw)

    def cloud(self, cx, cy, s=1.0):
        self.union([
            ("ellipse", dict(cx=cx, cy=cy + 10 * s, rx=95 * s, ry=38 * s)),
            ("circle", dict(cx=cx - 45 * s, cy=cy, r=38 * s)),
            ("circle", dict(cx=cx + 10 * s, cy=cy - 22 * s, r=52 * s)),
            ("circle", dict(cx=cx + 58 * s, cy=cy + 4 * s, r=34 * s)),
        ])

    def sun(self, cx, cy, r, face=True):
        for i in range(8):
            a = math.radians(i * 45 + 22.5)
            self.line("M%.1f,%.1f L%.1f,%.1f" % (cx + math.cos(a) * (r + 22), cy + math.sin(a) * (r + 22),
                                                  cx + math.cos(a) * (r + 52), cy + math.sin(a) * (r + 52)),
                      sw=LW)
        self.shape("circle", cx=cx, cy=cy, r=r)
        if face:
            self.dot(cx - r * 0.32, cy - r * 0.12, r * 0.1)
            self.dot(cx + r * 0.32, cy - r * 0.12, r * 0.1)
            self.line("M%.1f,%.1f Q%.1f,%.1f %.1f,%.1f" % (cx - r * 0.35, cy + r * 0.22, cx, cy + r * 0.55,
                                                            cx + r * 0.35, cy + r * 0.22), sw=DETAIL)

    def ground(self, y, amp=18):
        self.line("M-30,%d C300,%d 500,%d 661,%d S1100,%d 1360,%d" % (y, y - amp, y + amp, y, y + amp, y - amp),
                  sw=LW)

    def flower(self, cx, cy, r=26, stem=90):
        self.line("M%d,%d L%d,%d" % (cx, cy, cx, cy + stem), sw=LW)
        for i in range(5):
            a = math.radians(i * 72 - 90)
            self.shape("circle", cx=cx + math.cos(a) * r * 1.25, cy=cy + math.sin(a) * r * 1.25, r=r * 0.85,
                       sw=DETAIL)
        self.shape("circle", cx=cx, cy=cy, r=r * 0.75, sw=DETAIL)

    def leaf(self, cx, cy, length, angle, width=None, sw=LW):
        """A pointed leaf centred on (cx, cy), `angle` degrees from the x axis."""
        half, w = length / 2.0, (width or length * 0.36)
        d = "M%.1f,0 C%.1f,%.1f %.1f,%.1f %.1f,0 C%.1f,%.1f %.1f,%.1f %.1f,0 Z" % (
            -half, -half * 0.5, -w, half * 0.5, -w, half, half * 0.5, w, -half * 0.5, w, -half)
        self.path(d, sw=sw, transform="translate(%.1f %.1f) rotate(%.1f)" % (cx, cy, angle))
        self.line("M%.1f,0 L%.1f,0" % (-half * 0.6, half * 0.6), sw=5,
                  transform="translate(%.1f %.1f) rotate(%.1f)" % (cx, cy, angle))

    def smile(self, cx, cy, w, depth):
        self.line("M%.1f,%.1f Q%.1f,%.1f %.1f,%.1f" % (cx - w, cy, cx, cy + depth, cx + w, cy))

    def build(self):
        bg = _el("rect", x=0, y=0, width=W, height=H, fill=WHITE)
        return svg(W, H, [bg] + self.items, "".join(self.defs))


def _el(tag, **attrs):
    out = []
    for k, v in attrs.items():
        k = k.rstrip("_").replace("_", "-")
        if isinstance(v, float):
            v = "%.1f" % v
        out.append('%s="%s"' % (k, v))
    return "<%s %s/>" % (tag, " ".join(out))


def mirror(pts):
    return [(W - x, y) for x, y in pts]


# --- the pictures ------------------------------------------------------------------

def cat():
    p = Pic()
    p.sun(170, 150, 62)
    p.cloud(1080, 140, 1.0)
    p.ground(790)
    p.tube("M800,700 C950,690 990,560 905,470", 42)
    p.shape("ellipse", cx=661, cy=630, rx=170, ry=172)
    p.shape("ellipse", cx=661, cy=668, rx=95, ry=108, sw=DETAIL)
    for x in (588, 734):
        p.shape("ellipse", cx=x, cy=792, rx=58, ry=34)
        p.line("M%d,782 L%d,806 M%d,782 L%d,806" % (x - 14, x - 14, x + 14, x + 14), sw=6)
    left_ear = [(515, 310), (540, 160), (640, 250)]
    for ear in (left_ear, mirror(left_ear)):
        p.path(rounded_poly_d(ear, 26))
    p.shape("ellipse", cx=661, cy=352, rx=168, ry=140)
    for ear in ([(548, 282), (556, 205), (606, 250)], mirror([(548, 282), (556, 205), (606, 250)])):
        p.path(rounded_poly_d(ear, 12), sw=DETAIL)
    p.eye(598, 330, 30, 0.3, 0.2)
    p.eye(724, 330, 30, 0.3, 0.2)
    p.path(rounded_poly_d([(640, 384), (682, 384), (661, 408)], 8), sw=DETAIL)
    p.line("M661,408 Q661,432 633,432 M661,408 Q661,432 689,432")
    for side in (-1, 1):
        x0 = 661 + side * 168
        p.line("M%d,380 L%d,360 M%d,402 L%d,414" % (x0, x0 + side * 90, x0, x0 + side * 92), sw=6)
        p.shape("circle", cx=661 + side * 100, cy=398, r=20, sw=6)
    p.shape("circle", cx=1060, cy=735, r=68)
    p.inside("circle", dict(cx=1060, cy=735, r=68),
             ["M990,700 Q1060,760 1130,700", "M1000,780 Q1060,700 1120,650", "M1030,660 Q1080,740 1040,820"])
    p.line("M1000,770 C940,820 860,820 790,800", sw=6)
    p.flower(140, 690, 24, 95)
    return p


def dog():
    p = Pic()
    p.cloud(220, 150, 0.9)
    p.cloud(1120, 190, 0.8)
    p.ground(790)
    p.tube("M825,700 C905,670 940,610 915,560", 36)
    p.shape("ellipse", cx=661, cy=640, rx=182, ry=160)
    p.shape("ellipse", cx=661, cy=680, rx=92, ry=92, sw=DETAIL)
    for x in (578, 744):
        p.shape("ellipse", cx=x, cy=790, rx=62, ry=34)
        p.line("M%d,780 L%d,806 M%d,780 L%d,806" % (x - 15, x - 15, x + 15, x + 15), sw=6)
    p.shape("rect", x=545, y=478, width=232, height=42, rx=21)
    p.shape("ellipse", cx=661, cy=365, rx=170, ry=150)
    p.shape("ellipse", cx=728, cy=330, rx=52, ry=48, sw=DETAIL)
    p.eye(600, 330, 28, 0.2, 0.3)
    p.eye(724, 330, 28, -0.2, 0.3)
    p.shape("ellipse", cx=661, cy=478, rx=24, ry=32, sw=DETAIL)
    p.line("M661,462 L661,500", sw=6)
    p.shape("ellipse", cx=661, cy=425, rx=78, ry=55)
    p.dot(661, 400, 24)
    p.line("M661,420 L661,440 M661,440 Q640,462 620,444 M661,440 Q682,462 702,444")
    for side in (-1, 1):
        p.shape("ellipse", cx=661 + side * 165, cy=395, rx=55, ry=112,
                transform="rotate(%d %d 395)" % (side * -18, 661 + side * 165))
    p.shape("circle", cx=661, cy=548, r=26, sw=DETAIL)
    p.star(661, 548, 14, 7, 5, sw=5)
    p.union([("rect", dict(x=1010, y=766, width=150, height=34, rx=17)),
             ("circle", dict(cx=1010, cy=764, r=22)), ("circle", dict(cx=1010, cy=802, r=22)),
             ("circle", dict(cx=1160, cy=764, r=22)), ("circle", dict(cx=1160, cy=802, r=22))])
    p.flower(150, 680, 26, 105)
    p.flower(255, 720, 20, 70)
    return p


def fish():
    p = Pic()
    p.line("M-30,120 C150,90 250,150 440,120 S760,90 900,120 S1200,150 1360,110", sw=LW)
    p.line("M-30,830 C200,800 400,860 661,830 S1100,800 1360,840", sw=LW)
    for d in ("M150,880 C115,780 190,720 150,610", "M235,880 C265,790 200,720 245,640",
              "M1190,880 C1160,760 1230,700 1195,590"):
        p.tube(d, 30)
    p.path(rounded_poly_d([(880, 470), (1045, 335), (1045, 605)], 40))
    p.path("M560,335 C600,240 720,220 790,330 Z")
    p.path("M640,600 C660,690 720,700 760,605 Z")
    body = "M370,470 C470,270 820,270 905,470 C820,670 470,670 370,470 Z"
    p.path(body)
    p.inside("path", dict(d=body), ["M610,250 Q660,470 610,700", "M730,250 Q780,470 730,700"], sw=LW)
    p.eye(470, 440, 36, -0.4, 0)
    p.line("M385,505 Q410,520 430,500")
    p.line("M545,395 Q575,470 545,545")
    for cx, cy, r in ((320, 360, 24), (292, 282, 17), (322, 212, 12), (1010, 300, 16), (1040, 240, 11)):
        p.shape("circle", cx=cx, cy=cy, r=r, sw=DETAIL)
    p.path(rounded_poly_d([(1080, 470), (1135, 430), (1135, 510)], 14), sw=DETAIL)
    p.shape("ellipse", cx=1180, cy=470, rx=58, ry=36, sw=DETAIL)
    p.dot(1205, 462, 7)
    p.star(980, 850, 62, 30, 5, rot=-80)
    p.path("M400,880 C400,830 480,830 480,880 Z", sw=DETAIL)
    p.line("M420,878 L432,842 M440,878 L440,836 M460,878 L448,842", sw=5)
    return p


def butterfly():
    p = Pic()
    p.sun(1150, 140, 55)
    p.cloud(180, 140, 0.9)
    for side in (-1, 1):
        cx = 661 + side * 130
        p.shape("ellipse", cx=cx, cy=590, rx=125, ry=102, transform="rotate(%d %d 590)" % (side * -25, cx))
        p.shape("circle", cx=661 + side * 145, cy=610, r=38, sw=DETAIL)
    for side in (-1, 1):
        cx = 661 + side * 165
        rot = "rotate(%d %d 360)" % (side * 25, cx)
        p.shape("ellipse", cx=cx, cy=360, rx=178, ry=140, transform=rot)
        p.shape("ellipse", cx=cx + side * 10, cy=360, rx=118, ry=88, transform=rot, sw=DETAIL)
        p.shape("circle", cx=cx + side * 18, cy=355, r=42, sw=DETAIL)
        p.shape("circle", cx=661 + side * 80, cy=250, r=20, sw=DETAIL)
    p.shape("ellipse", cx=661, cy=480, rx=38, ry=170)
    p.line("M630,430 Q661,445 692,430 M630,500 Q661,515 692,500 M636,570 Q661,583 686,570")
    for side in (-1, 1):
        p.line("M%d,255 Q%d,170 %d,150" % (661 + side * 18, 661 + side * 45, 661 + side * 100), sw=LW)
        p.shape("circle", cx=661 + side * 100, cy=150, r=16, sw=DETAIL)
    p.shape("circle", cx=661, cy=290, r=52)
    p.dot(642, 283, 9)
    p.dot(680, 283, 9)
    p.smile(661, 305, 18, 16)
    p.ground(820, 10)
    for x, r in ((180, 30), (330, 22), (1000, 26), (1150, 32)):
        p.flower(x, 815 - 80, r, 80)
    return p


def elephant():
    p = Pic()
    p.sun(160, 140, 58)
    p.cloud(900, 130, 0.9)
    p.ground(800)
    for x in (575, 660, 820, 905):
        p.shape("rect", x=x, y=600, width=88, height=200, rx=32)
        p.line("M%d,788 Q%d,772 %d,788 M%d,788 Q%d,772 %d,788" % (x + 12, x + 27, x + 42, x + 46, x + 61, x + 76),
               sw=6)
    p.tube("M990,480 Q1030,520 1040,580", 14)
    p.shape("ellipse", cx=1040, cy=595, rx=16, ry=24, sw=DETAIL)
    p.shape("ellipse", cx=750, cy=520, rx=265, ry=190)
    p.tube("M380,470 C310,560 350,650 290,700 C265,720 238,705 250,680", 62)
    p.shape("circle", cx=470, cy=400, r=150)
    p.shape("ellipse", cx=575, cy=405, rx=98, ry=128)
    p.shape("ellipse", cx=585, cy=410, rx=62, ry=88, sw=DETAIL)
    p.eye(425, 360, 22, -0.3, 0)
    p.shape("circle", cx=400, cy=425, r=18, sw=6)
    p.smile(455, 470, 22, 14)
    ball = dict(cx=175, cy=740, r=78)
    p.shape("circle", **ball)
    p.inside("circle", ball, ["M100,700 Q175,760 250,700", "M175,660 Q130,740 175,820", "M175,660 Q220,740 175,820"],
             sw=DETAIL)
    p.line("M1130,260 q20,-20 40,0 q20,-20 40,0", sw=6)
    p.line("M1040,330 q16,-16 32,0 q16,-16 32,0", sw=6)
    return p


def turtle():
    p = Pic()
    p.sun(1140, 150, 60)
    p.cloud(250, 160, 1.0)
    p.ground(720)
    p.path(rounded_poly_d([(400, 615), (330, 660), (405, 645)], 10))
    for x in (480, 840):
        p.shape("ellipse", cx=x, cy=690, rx=52, ry=46)
    p.tube("M880,590 C930,570 960,545 990,530", 62)
    p.shape("circle", cx=1015, cy=505, r=78)
    p.eye(1040, 480, 22, 0.3, 0)
    p.smile(1030, 540, 28, 18)
    p.shape("circle", cx=985, cy=525, r=14, sw=6)
    shell = "M400,625 C400,330 920,330 920,625 Z"
    p.path(shell)
    hexagon = [(610, 440), (710, 440), (755, 520), (710, 600), (610, 600), (565, 520)]
    p.inside("path", dict(d=shell), [
        poly_d(hexagon), "M610,440 L540,330", "M710,440 L780,330", "M755,520 L960,520",
        "M565,520 L360,520", "M610,600 L590,660", "M710,600 L730,660"], sw=LW)
    p.shape("rect", x=380, y=600, width=560, height=52, rx=26)
    for x in range(150, 1250, 160):
        p.line("M%d,760 l-10,-30 M%d,760 l0,-38 M%d,760 l10,-30" % (x, x, x), sw=6)
    p.flower(200, 620, 26, 100)
    return p


def owl():
    p = Pic()
    p.path("M180,90 C60,110 40,280 170,320 C90,250 110,140 180,90 Z")
    for cx, cy, r in ((400, 120, 34), (1000, 90, 30), (1180, 260, 38), (300, 330, 24), (1120, 470, 26),
                      (180, 520, 30)):
        p.star(cx, cy, r)
    p.tube("M-30,770 C300,730 900,800 1360,745", 52)
    for x, y, rot in ((250, 700, -60), (1000, 740, -110), (1140, 690, -70)):
        p.leaf(x, y, 120, rot)
    left_tuft = [(505, 340), (520, 205), (600, 290)]
    for t in (left_tuft, mirror(left_tuft)):
        p.path(rounded_poly_d(t, 22))
    p.shape("ellipse", cx=661, cy=500, rx=192, ry=242)
    for side in (-1, 1):
        cx = 661 + side * 180
        p.shape("ellipse", cx=cx, cy=545, rx=58, ry=128, transform="rotate(%d %d 545)" % (side * -12, cx))
    belly = dict(cx=661, cy=585, rx=120, ry=140)
    p.shape("ellipse", sw=DETAIL, **belly)
    for y, xs in ((540, (620, 700)), (600, (580, 661, 742)), (660, (620, 700))):
        for x in xs:
            p.line("M%d,%d q18,22 36,0" % (x - 18, y), sw=6)
    for side in (-1, 1):
        p.shape("circle", cx=661 + side * 72, cy=420, r=76)
        p.eye(661 + side * 72, 420, 36, 0, 0.2)
    p.path(rounded_poly_d([(636, 470), (686, 470), (661, 525)], 10))
    for x in (612, 710):
        for dx in (-22, 0, 22):
            p.shape("ellipse", cx=x + dx, cy=748, rx=14, ry=22, sw=6)
    return p


def car():
    p = Pic()
    p.sun(1150, 140, 58)
    p.cloud(260, 140, 1.0)
    p.shape("rect", x=150, y=430, width=56, height=340, rx=20)
    p.union([("circle", dict(cx=178, cy=380, r=95)), ("circle", dict(cx=110, cy=440, r=60)),
             ("circle", dict(cx=250, cy=440, r=62))])
    p.line("M-30,790 L1360,790", sw=LW)
    for x in range(40, 1322, 200):
        p.line("M%d,860 L%d,860" % (x, x + 100), sw=LW)
    p.path("M445,535 C470,380 520,350 640,350 L790,350 C870,350 905,420 935,535 Z")
    p.path(rounded_poly_d([(492, 520), (522, 400), (640, 392), (640, 520)], 22), sw=DETAIL)
    p.path(rounded_poly_d([(680, 392), (790, 392), (862, 430), (888, 520), (680, 520)], 22), sw=DETAIL)
    body = dict(x=290, y=520, width=740, height=190, rx=64)
    p.shape("rect", **body)
    p.inside("rect", body, ["M660,500 L660,720"], sw=LW)
    p.shape("rect", x=590, y=565, width=50, height=18, rx=9, sw=6)
    p.shape("rect", x=690, y=565, width=50, height=18, rx=9, sw=6)
    p.shape("circle", cx=990, cy=580, r=26, sw=DETAIL)
    p.shape("rect", x=290, y=570, width=30, height=46, rx=10, sw=DETAIL)
    p.shape("rect", x=1000, y=655, width=50, height=30, rx=12, sw=DETAIL)
    for x in (450, 870):
        p.shape("circle", cx=x, cy=705, r=88)
        p.shape("circle", cx=x, cy=705, r=38, sw=DETAIL)
        p.dot(x, 705, 10)
    p.line("M1080,600 L1150,580 M1080,630 L1160,630 M1080,660 L1150,680", sw=6)
    return p


def train():
    p = Pic()
    p.sun(150, 140, 56)
    p.line("M-30,790 L1360,790", sw=LW)
    for x in range(20, 1322, 90):
        p.shape("rect", x=x, y=790, width=50, height=26, rx=8, sw=6)
    p.union([("circle", dict(cx=860, cy=270, r=40)), ("circle", dict(cx=905, cy=240, r=48))])
    p.union([("circle", dict(cx=1000, cy=175, r=55)), ("circle", dict(cx=1060, cy=150, r=45))])
    p.union([("circle", dict(cx=1160, cy=100, r=40)), ("circle", dict(cx=1205, cy=90, r=32))])
    p.path(rounded_poly_d([(815, 340), (885, 340), (872, 480), (828, 480)], 10))
    p.shape("rect", x=815, y=325, width=70, height=28, rx=12)
    boiler = dict(x=620, y=470, width=340, height=190, rx=44)
    p.shape("rect", **boiler)
    p.inside("rect", boiler, ["M730,450 L730,680", "M850,450 L850,680"], sw=LW)
    p.shape("circle", cx=962, cy=540, r=26, sw=DETAIL)
    p.path(rounded_poly_d([(950, 610), (1020, 700), (950, 700)], 10))
    p.shape("rect", x=430, y=370, width=220, height=300, rx=24)
    p.shape("rect", x=405, y=335, width=270, height=52, rx=22)
    p.shape("rect", x=475, y=410, width=130, height=110, rx=22, sw=DETAIL)
    p.shape("rect", x=388, y=625, width=50, height=24, rx=10)
    for cx, cy, r in ((180, 480, 52), (262, 458, 58), (345, 478, 46)):
        p.shape("circle", cx=cx, cy=cy, r=r)
    p.shape("rect", x=110, y=480, width=285, height=185, rx=26)
    p.star(252, 570, 50, 24)
    for cx, r in ((175, 50), (330, 50), (530, 72), (770, 56), (890, 56)):
        p.shape("circle", cx=cx, cy=790 - r, r=r)
        p.shape("circle", cx=cx, cy=790 - r, r=r * 0.4, sw=DETAIL)
    p.tube("M530,718 L890,734", 10)
    return p


def boat():
    p = Pic()
    p.sun(170, 150, 62)
    p.cloud(1080, 150, 0.9)
    for x, y in ((420, 150), (520, 110), (900, 260)):
        p.line("M%d,%d q22,-24 44,0 q22,-24 44,0" % (x, y), sw=6)
    p.tube("M661,600 L661,170", 14)
    p.path(rounded_poly_d([(668, 140), (770, 172), (668, 205)], 8), sw=DETAIL)
    main_sail = [(680, 200), (680, 570), (930, 570)]
    p.path(rounded_poly_d(main_sail, 22))
    p.inside("path", dict(d=rounded_poly_d(main_sail, 22)), ["M640,420 Q760,380 960,470"], sw=LW)
    p.path(rounded_poly_d([(642, 230), (642, 570), (430, 570)], 22))
    hull = "M320,600 L1000,600 C970,720 890,760 800,760 L520,760 C430,760 350,720 320,600 Z"
    p.path(hull)
    p.inside("path", dict(d=hull), ["M300,640 L1020,640"], sw=LW)
    for x in (520, 640, 760):
        p.shape("circle", cx=x, cy=690, r=24, sw=DETAIL)
    p.line("M-30,730 q55,-34 110,0 " + "q55,-34 110,0 " * 12, sw=LW)
    p.line("M40,840 q40,-26 80,0 M900,860 q40,-26 80,0 M460,880 q40,-26 80,0", sw=6)
    p.path("M1120,820 C1160,760 1240,770 1260,830 C1230,870 1160,880 1120,820 Z", sw=DETAIL)
    p.path(rounded_poly_d([(1120, 820), (1080, 790), (1085, 850)], 8), sw=DETAIL)
    p.dot(1225, 812, 6)
    return p


def house():
    p = Pic()
    p.sun(160, 140, 60)
    p.cloud(1110, 130, 0.9)
    p.ground(770, 12)
    p.path("M575,770 L645,770 L720,940 L490,940 Z")
    p.shape("rect", x=730, y=235, width=62, height=140, rx=10)
    p.union([("circle", dict(cx=775, cy=200, r=26)), ("circle", dict(cx=805, cy=170, r=30))])
    p.shape("rect", x=380, y=420, width=460, height=350, rx=14)
    p.path(rounded_poly_d([(335, 445), (610, 195), (885, 445)], 26))
    attic = dict(cx=610, cy=345, r=44)
    p.shape("circle", **attic)
    p.inside("circle", attic, ["M610,290 L610,400", "M555,345 L665,345"], sw=DETAIL)
    p.path("M560,770 L560,650 C560,590 660,590 660,650 L660,770 Z")
    p.dot(640, 700, 9)
    for x in (430, 700):
        win = dict(x=x, y=490, width=100, height=92, rx=14)
        p.shape("rect", **win)
        p.inside("rect", win, ["M%d,480 L%d,600" % (x + 50, x + 50), "M%d,536 L%d,536" % (x - 10, x + 110)],
                 sw=DETAIL)
        p.shape("rect", x=x - 12, y=582, width=124, height=26, rx=10, sw=DETAIL)
    p.shape("rect", x=990, y=470, width=64, height=300, rx=22)
    p.union([("circle", dict(cx=1022, cy=360, r=105)), ("circle", dict(cx=940, cy=430, r=70)),
             ("circle", dict(cx=1105, cy=430, r=72)), ("circle", dict(cx=1022, cy=460, r=70))])
    for cx, cy in ((980, 350), (1060, 320), (1090, 420), (960, 450)):
        p.shape("circle", cx=cx, cy=cy, r=16, sw=6)
    p.flower(150, 660, 26, 110)
    p.flower(260, 700, 20, 70)
    return p


def rocket():
    p = Pic()
    p.path("M1130,80 C1250,90 1290,240 1180,290 C1250,220 1220,120 1130,80 Z")
    for cx, cy, r in ((160, 110, 30), (430, 90, 24), (1000, 250, 26), (1200, 480, 34), (150, 420, 26),
                      (960, 820, 30), (1230, 760, 22), (420, 500, 18)):
        p.star(cx, cy, r)
    p.begin("rotate(-12 230 700)")
    p.tube("M40,700 A190,48 0 0 1 420,700", 16)
    p.end()
    p.shape("circle", cx=230, cy=700, r=120)
    p.inside("circle", dict(cx=230, cy=700, r=120), ["M110,650 Q230,690 350,640", "M120,760 Q230,790 340,750"],
             sw=DETAIL)
    p.begin("rotate(-12 230 700)")
    p.tube("M420,700 A190,48 0 0 1 40,700", 16)
    p.end()
    p.begin("rotate(18 661 470)")
    for ps in ([(552, 470), (440, 650), (552, 620)], mirror([(552, 470), (440, 650), (552, 620)])):
        p.path(rounded_poly_d(ps, 18))
    p.path("M600,650 C600,760 640,790 661,870 C682,790 722,760 722,650 Z")
    p.path("M632,660 C632,730 650,760 661,800 C672,760 690,730 690,660 Z", sw=DETAIL)
    body = "M661,120 C765,215 795,380 782,630 L540,630 C527,380 557,215 661,120 Z"
    p.path(body)
    p.inside("path", dict(d=body), ["M520,250 Q661,300 800,250", "M520,570 L800,570"], sw=LW)
    p.shape("circle", cx=661, cy=400, r=66)
    p.shape("circle", cx=661, cy=400, r=42, sw=DETAIL)
    p.shape("rect", x=585, y=622, width=152, height=42, rx=14)
    p.shape("rect", x=651, y=470, width=20, height=70, rx=10, sw=6)
    p.end()
    return p


def flower():
    p = Pic()
    p.sun(150, 140, 56)
    p.cloud(1110, 140, 0.9)
    p.line("M-30,880 L1360,880", sw=LW)
    p.tube("M661,640 C640,520 690,420 661,300", 26)
    for d in ("M655,540 C590,480 520,490 495,540 C540,590 610,590 655,540 Z",
              "M668,460 C730,400 800,410 828,455 C785,505 715,505 668,460 Z"):
        p.path(d)
    p.line("M650,540 L520,540 M672,458 L805,456", sw=6)
    p.shape("circle", cx=560, cy=520, r=24, sw=DETAIL)
    p.line("M560,496 L560,544", sw=5)
    p.dot(552, 512, 5)
    p.dot(568, 528, 5)
    for i in range(8):
        a = math.radians(i * 45)
        x, y = 661 + math.cos(a) * 112, 270 + math.sin(a) * 112
        p.shape("ellipse", cx=x, cy=y, rx=64, ry=46, transform="rotate(%d %.1f %.1f)" % (i * 45, x, y))
    p.shape("circle", cx=661, cy=270, r=78)
    p.dot(635, 255, 9)
    p.dot(687, 255, 9)
    p.smile(661, 285, 24, 20)
    p.shape("circle", cx=612, cy=290, r=12, sw=5)
    p.shape("circle", cx=710, cy=290, r=12, sw=5)
    pot = [(505, 650), (817, 650), (775, 880), (547, 880)]
    p.path(rounded_poly_d(pot, 16))
    p.inside("path", dict(d=rounded_poly_d(pot, 16)),
             ["M480,760 q40,-40 80,0 q40,40 80,0 q40,-40 80,0 q40,40 80,0 q40,-40 80,0"], sw=DETAIL)
    p.shape("rect", x=470, y=605, width=382, height=68, rx=22)
    for x in (250, 1070):
        p.flower(x, 720, 30, 160)
    return p


def dinosaur():
    p = Pic()
    p.sun(150, 140, 56)
    p.cloud(640, 110, 0.8)
    p.ground(800, 12)
    p.tube("M1110,800 C1120,650 1090,520 1040,430", 34)
    for ang in (-170, -130, -90, -50, -10):
        a = math.radians(ang)
        cx, cy = 1040 + 92 * math.cos(a), 425 + 62 * math.sin(a)
        p.leaf(cx, cy, 210, ang, 40)
    for cx in (1020, 1065):
        p.shape("circle", cx=cx, cy=455, r=24, sw=DETAIL)
    for x in (400, 580):
        p.shape("rect", x=x, y=640, width=78, height=160, rx=28)
    for cx in (430, 520, 610):
        p.path(rounded_poly_d([(cx - 50, 470), (cx, 390), (cx + 50, 470)], 16))
    p.path("M360,560 C260,610 160,650 60,630 C150,700 280,700 390,660 Z")
    p.tube("M690,520 C770,450 800,330 825,260", 92)
    p.shape("ellipse", cx=560, cy=585, rx=235, ry=150)
    for cx, cy, r in ((480, 530, 30), (580, 500, 24), (660, 560, 28), (520, 620, 20)):
        p.shape("circle", cx=cx, cy=cy, r=r, sw=DETAIL)
    for x in (450, 650):
        p.shape("rect", x=x, y=660, width=84, height=150, rx=30)
        p.line("M%d,798 Q%d,782 %d,798 M%d,798 Q%d,782 %d,798" % (x + 12, x + 27, x + 42, x + 44, x + 58, x + 72),
               sw=6)
    p.shape("ellipse", cx=870, cy=240, rx=100, ry=64)
    p.eye(880, 215, 22, 0.3, 0)
    p.smile(905, 262, 40, 18)
    p.dot(950, 230, 6)
    egg = dict(cx=200, cy=770, rx=62, ry=78)
    p.shape("ellipse", **egg)
    p.inside("ellipse", egg, ["M130,760 L165,730 L190,770 L220,730 L245,770 L275,740"], sw=DETAIL)
    return p


def castle():
    p = Pic()
    p.sun(150, 140, 56)
    p.cloud(1120, 130, 0.9)
    p.ground(790, 12)
    for x in (300, 860):
        p.line("M%d,180 L%d,120" % (x + 80, x + 80), sw=LW)
        p.path(rounded_poly_d([(x + 84, 118), (x + 150, 138), (x + 84, 160)], 8), sw=DETAIL)
    keep = [(480, 790), (480, 360)]
    for i in range(7):
        x0 = 480 + i * 52
        keep += [(x0, 320), (x0 + 30, 320), (x0 + 30, 360), (x0 + 52, 360)] if i < 6 else [(x0, 320), (x0 + 38, 320)]
    keep += [(842, 320), (842, 790)]
    p.path(poly_d(keep))
    door = "M585,790 L585,650 C585,560 737,560 737,650 L737,790 Z"
    p.path(door)
    p.inside("path", dict(d=door), ["M661,560 L661,800", "M570,700 L750,700"], sw=DETAIL)
    for x in (520, 760):
        p.path("M%d,520 L%d,460 C%d,420 %d,420 %d,460 L%d,520 Z" % (x, x, x, x + 50, x + 50, x + 50), sw=DETAIL)
    p.star(661, 440, 34)
    for x in (300, 860):
        p.shape("rect", x=x, y=330, width=160, height=460, rx=12)
        p.path(rounded_poly_d([(x - 20, 340), (x + 80, 170), (x + 180, 340)], 16))
        p.path("M%d,520 L%d,470 C%d,440 %d,440 %d,470 L%d,520 Z" % (x + 55, x + 55, x + 55, x + 105, x + 105, x + 105),
               sw=DETAIL)
        for y in (600, 680):
            p.shape("rect", x=x + 30, y=y, width=40, height=24, rx=6, sw=6)
            p.shape("rect", x=x + 90, y=y + 20, width=40, height=24, rx=6, sw=6)
    p.flower(180, 690, 26, 100)
    p.flower(1140, 700, 24, 90)
    return p


def truck():
    p = Pic()
    p.sun(1150, 140, 56)
    p.cloud(250, 130, 0.9)
    p.line("M-30,800 L1360,800", sw=LW)
    for x in range(40, 1322, 200):
        p.line("M%d,865 L%d,865" % (x, x + 100), sw=LW)
    p.shape("rect", x=900, y=330, width=70, height=40, rx=14)
    cab = "M840,700 L840,420 C840,380 860,370 900,370 L990,370 C1040,370 1060,400 1075,460 L1100,560 L1100,700 Z"
    p.path(cab)
    p.path(rounded_poly_d([(870, 400), (985, 400), (1045, 540), (870, 540)], 18), sw=DETAIL)
    p.shape("rect", x=1070, y=600, width=40, height=30, rx=10, sw=DETAIL)
    box = dict(x=250, y=450, width=600, height=250, rx=30)
    p.shape("rect", **box)
    p.inside("rect", box, ["M240,600 L860,600"], sw=LW)
    for x in (320, 470, 620):
        p.shape("rect", x=x, y=480, width=110, height=90, rx=16, sw=DETAIL)
    p.tube("M230,420 L820,380", 14)
    p.tube("M230,450 L820,410", 14)
    for i in range(1, 10):
        x = 230 + i * 59
        p.line("M%d,%d L%d,%d" % (x, 420 - i * 4, x, 450 - i * 4), sw=DETAIL)
    p.shape("circle", cx=760, cy=640, r=34, sw=DETAIL)
    p.shape("circle", cx=760, cy=640, r=12, sw=6)
    for x in (360, 600, 960):
        p.shape("circle", cx=x, cy=710, r=82)
        p.shape("circle", cx=x, cy=710, r=34, sw=DETAIL)
        p.dot(x, 710, 10)
    return p


def bunny():
    p = Pic()
    p.sun(1150, 140, 56)
    p.cloud(230, 150, 0.9)
    p.ground(800, 12)
    for side in (-1, 1):
        cx = 661 + side * 62
        rot = "rotate(%d %d 200)" % (side * 12, cx)
        p.shape("ellipse", cx=cx, cy=200, rx=48, ry=140, transform=rot)
        p.shape("ellipse", cx=cx, cy=215, rx=24, ry=100, transform=rot, sw=DETAIL)
    p.shape("circle", cx=830, cy=720, r=44)
    p.shape("ellipse", cx=661, cy=620, rx=170, ry=180)
    p.shape("ellipse", cx=661, cy=660, rx=100, ry=110, sw=DETAIL)
    for x in (575, 747):
        p.shape("ellipse", cx=x, cy=795, rx=64, ry=32)
    p.shape("circle", cx=661, cy=390, r=145)
    p.eye(605, 370, 26, 0.2, 0.2)
    p.eye(717, 370, 26, -0.2, 0.2)
    p.path(rounded_poly_d([(642, 420), (680, 420), (661, 442)], 8), sw=DETAIL)
    p.line("M661,442 L661,462 M661,462 Q640,480 625,466 M661,462 Q682,480 697,466")
    p.shape("rect", x=645, y=466, width=32, height=24, rx=6, sw=6)
    for side in (-1, 1):
        x0 = 661 + side * 145
        p.line("M%d,430 L%d,410 M%d,452 L%d,462" % (x0, x0 + side * 80, x0, x0 + side * 82), sw=6)
        p.shape("circle", cx=661 + side * 88, cy=440, r=20, sw=6)
    carrot = [(440, 560), (500, 540), (390, 760)]
    for a_ in (-30, 0, 30):
        p.leaf(470 + a_ * 0.6, 520 - abs(a_) * 0.3, 70, -90 + a_, 22, sw=DETAIL)
    p.path(rounded_poly_d(carrot, 16))
    p.line("M445,600 L470,610 M425,650 L450,660 M410,700 L432,708", sw=6)
    p.shape("ellipse", cx=500, cy=600, rx=40, ry=34)
    p.flower(180, 700, 26, 95)
    p.flower(1100, 710, 22, 85)
    return p


def ice_cream():
    p = Pic()
    for cx, cy, r in ((200, 200, 40), (1120, 180, 44), (1060, 700, 30), (250, 680, 34)):
        p.star(cx, cy, r)
    for cx, cy in ((330, 420), (990, 430)):
        p.path(_heart(cx, cy, 44))
    cone = [(520, 520), (802, 520), (661, 890)]
    p.path(rounded_poly_d(cone, 20))
    p.inside("path", dict(d=rounded_poly_d(cone, 20)),
             ["M520,560 L760,880", "M580,520 L820,760", "M660,520 L860,640", "M802,560 L560,880",
              "M742,520 L500,760", "M660,520 L460,640"], sw=DETAIL)
    p.shape("circle", cx=560, cy=470, r=105)
    p.shape("circle", cx=762, cy=470, r=105)
    p.path("M480,520 C480,580 520,560 530,530 C540,580 580,590 590,540 C610,590 650,580 661,540 "
           "C672,590 712,590 730,540 C745,580 790,590 800,530 C815,570 845,575 845,520 Z")
    p.shape("circle", cx=661, cy=330, r=120)
    for x, y, rot in ((620, 290, 30), (690, 270, -20), (720, 350, 40), (600, 360, -35), (660, 390, 10)):
        p.shape("rect", x=x - 16, y=y - 6, width=32, height=12, rx=6, sw=5,
                transform="rotate(%d %d %d)" % (rot, x, y))
    p.line("M672,210 Q690,160 730,140", sw=LW)
    p.shape("circle", cx=665, cy=200, r=34)
    p.shape("circle", cx=655, cy=190, r=8, sw=0)
    return p


def _heart(cx, cy, s):
    return ("M%.1f,%.1f C%.1f,%.1f %.1f,%.1f %.1f,%.1f C%.1f,%.1f %.1f,%.1f %.1f,%.1f Z" %
            (cx, cy + s * 0.9, cx - s * 1.3, cy + 0.1 * s, cx - s * 0.7, cy - s * 0.9, cx, cy - s * 0.35,
             cx + s * 0.7, cy - s * 0.9, cx + s * 1.3, cy + 0.1 * s, cx, cy + s * 0.9))


# name -> (drawing, starting picture fills: (point inside an area, colour)); ids follow this order
PICTURES = [
    ("cat", cat, []),
    ("dog", dog, [((40, 880), "#DFF5C8"), ((40, 40), "#E3F4FD")]),
    ("fish", fish, [((661, 840 + 60), "#FFF1C9"), ((40, 500), "#DDF2FD")]),
    ("butterfly", butterfly, []),
    ("elephant", elephant, []),
    ("turtle", turtle, [((40, 880), "#DFF5C8")]),
    ("owl", owl, [((40, 500), "#E6DDFB")]),
    ("car", car, []),
    ("train", train, []),
    ("boat", boat, [((40, 850), "#D7F0FC")]),
    ("house", house, [((40, 40), "#E3F4FD"), ((40, 880), "#DFF5C8"), ((1280, 880), "#DFF5C8")]),
    ("rocket", rocket, [((40, 600), "#E6DDFB")]),
    ("flower", flower, []),
    ("dinosaur", dinosaur, []),
    ("castle", castle, [((40, 40), "#E3F4FD")]),
    ("truck", truck, []),
    ("bunny", bunny, [((40, 880), "#DFF5C8")]),
    ("icecream", ice_cream, [((40, 40), "#FFE9F1")]),
]
