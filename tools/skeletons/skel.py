"""Building blocks for the skeleton generators: SVG parts packed into one atlas
picture per skeleton (rendered with rsvg-convert), and a builder that writes
our skeleton JSON (docs/skeleton-format.md).

Everything is deterministic: the same input gives byte-identical files.
"""

import json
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
OUTLINE = 8  # px at 1x

PAD = 4  # empty pixels around every part in the atlas


class Part:
    """A picture `w` x `h` pixels drawn by `svg` (SVG markup, y down), with an
    anchor point (pixels from the top-left) that sits on the attachment's spot."""

    def __init__(self, name, w, h, svg, anchor=None):
        self.name = name
        self.w = int(w)
        self.h = int(h)
        self.svg = svg
        self.anchor = anchor if anchor is not None else (w / 2.0, h / 2.0)
        self.x = 0
        self.y = 0


def pack(parts, max_width=1024):
    """Shelf packing, tallest first; returns the atlas size (powers of two are not needed)."""
    order = sorted(parts, key=lambda p: (-p.h, -p.w, p.name))
    x = y = shelf = 0
    width = 0
    for p in order:
        if x + p.w + PAD > max_width:
            x = 0
            y += shelf + PAD
            shelf = 0
        p.x = x + PAD
        p.y = y + PAD
        x += p.w + PAD
        shelf = max(shelf, p.h)
        width = max(width, x + PAD)
    height = y + shelf + 2 * PAD
    return width, height


def render_atlas(parts, png_path):
    width, height = pack(parts)
    cells = []
    for p in sorted(parts, key=lambda p: p.name):
        cells.append(
            '<svg x="%d" y="%d" width="%d" height="%d" viewBox="0 0 %d %d" overflow="hidden">%s</svg>'
            % (p.x, p.y, p.w, p.h, p.w, p.h, p.svg))
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s</svg>'
           % (width, height, width, height, "".join(cells)))
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "atlas.svg")
        with open(src, "w") as f:
            f.write(svg)
        subprocess.run(["rsvg-convert", "-w", str(width), "-h", str(height), "-o", png_path, src], check=True)
    return width, height


def r2(v):
    v = round(float(v), 2)
    return 0.0 if v == 0 else v


def color_hex(c):
    if isinstance(c, str):
        c = c.lstrip("#")
        return (c + "ff" if len(c) == 6 else c).lower()
    r, g, b, a = c
    return "%02x%02x%02x%02x" % tuple(max(0, min(255, int(round(v * 255)))) for v in (r, g, b, a))


class Anim:
    def __init__(self, skel, name):
        self.skel = skel
        self.name = name
        self.bones = {}
        self.slots = {}
        self.events = []
        self.duration = 0.0

    def _bone(self, bone):
        if bone not in self.skel.bone_names:
            raise KeyError("unknown bone " + bone)
        return self.bones.setdefault(bone, {})

    def _slot(self, slot):
        if slot not in self.skel.slot_names:
            raise KeyError("unknown slot " + slot)
        return self.slots.setdefault(slot, {})

    def _end(self, t):
        self.duration = max(self.duration, t)

    def rotate(self, bone, keys, stepped=False):
        out = []
        for k in keys:
            self._end(k[0])
            key = {"time": r2(k[0]), "angle": r2(k[1])}
            if stepped or (len(k) > 2 and k[2] == "stepped"):
                key["curve"] = "stepped"
            out.append(key)
        self._bone(bone)["rotate"] = out
        return self

    def _vec(self, kind, bone, keys, stepped):
        out = []
        for k in keys:
            self._end(k[0])
            key = {"time": r2(k[0]), "x": r2(k[1]), "y": r2(k[2])}
            if stepped or (len(k) > 3 and k[3] == "stepped"):
                key["curve"] = "stepped"
            out.append(key)
        self._bone(bone)[kind] = out
        return self

    def translate(self, bone, keys, stepped=False):
        return self._vec("translate", bone, keys, stepped)

    def scale(self, bone, keys, stepped=False):
        return self._vec("scale", bone, keys, stepped)

    def attachment(self, slot, keys):
        out = []
        for t, name in keys:
            self._end(t)
            out.append({"time": r2(t), "name": name})
        self._slot(slot)["attachment"] = out
        return self

    def color(self, slot, keys):
        out = []
        for k in keys:
            self._end(k[0])
            key = {"time": r2(k[0]), "color": color_hex(k[1])}
            if len(k) > 2 and k[2] == "stepped":
                key["curve"] = "stepped"
            out.append(key)
        self._slot(slot)["color"] = out
        return self

    def event(self, t, name):
        self._end(t)
        self.skel.declare_event(name)
        self.events.append({"time": r2(t), "name": name})
        return self

    def length(self, seconds):
        self.duration = max(self.duration, seconds)
        return self

    # Sampled motion: fn(t) for t in [t0, t1], keys every `step` seconds.
    def rotate_fn(self, bone, fn, t0, t1, step=1 / 15.0):
        return self.rotate(bone, [(t, fn(t)) for t in samples(t0, t1, step)])

    def translate_fn(self, bone, fn, t0, t1, step=1 / 15.0):
        return self.translate(bone, [(t,) + tuple(fn(t)) for t in samples(t0, t1, step)])

    def scale_fn(self, bone, fn, t0, t1, step=1 / 15.0):
        return self.scale(bone, [(t,) + tuple(fn(t)) for t in samples(t0, t1, step)])

    def to_json(self):
        out = {}
        if self.bones:
            out["bones"] = self.bones
        if self.slots:
            out["slots"] = self.slots
        if self.events:
            out["events"] = sorted(self.events, key=lambda e: e["time"])
        out["duration"] = r2(self.duration)
        return out


def samples(t0, t1, step):
    n = max(1, int(math.ceil((t1 - t0) / step - 1e-6)))
    return [t0 + (t1 - t0) * i / n for i in range(n + 1)]


class Skeleton:
    def __init__(self, name, pixels_per_unit=100):
        self.name = name
        self.ppu = pixels_per_unit
        self.parts = {}
        self.bones = []
        self.bone_names = set()
        self.slots = []
        self.slot_names = set()
        self.skins = {}
        self.skin_order = []
        self.events = []
        self.anims = []

    def part(self, name, w, h, svg, anchor=None):
        if name in self.parts:
            raise KeyError("two parts named " + name)
        self.parts[name] = Part(name, w, h, svg, anchor)
        return name

    def bone(self, name, parent=None, x=0, y=0, rotation=0, sx=1, sy=1):
        b = {"name": name}
        if parent:
            if parent not in self.bone_names:
                raise KeyError("parent bone %s must come first" % parent)
            b["parent"] = parent
        for key, v, default in (("x", x, 0), ("y", y, 0), ("rotation", rotation, 0), ("scaleX", sx, 1),
                                ("scaleY", sy, 1)):
            if v != default:
                b[key] = r2(v)
        self.bones.append(b)
        self.bone_names.add(name)
        return name

    def slot(self, name, bone, attachment=None, color=None):
        s = {"name": name, "bone": bone}
        if attachment:
            s["attachment"] = attachment
        if color:
            s["color"] = color_hex(color)
        self.slots.append(s)
        self.slot_names.add(name)
        return name

    def attach(self, skin, slot, name, part=None, at=(0, 0), rotation=0, scale=1.0):
        """Puts `part` (default: the part named `name`) on `slot` so that the
        part's anchor lands on `at` in the slot bone's space."""
        p = self.parts[part or name]
        ax, ay = p.anchor
        # Image centre relative to the anchor, in skeleton units (y up), rotated with the attachment.
        cx, cy = (p.w / 2.0 - ax) * scale, (ay - p.h / 2.0) * scale
        rad = math.radians(rotation)
        ox = cx * math.cos(rad) - cy * math.sin(rad)
        oy = cx * math.sin(rad) + cy * math.cos(rad)
        entry = {"region": p.name, "x": r2(at[0] + ox), "y": r2(at[1] + oy), "width": p.w * scale,
                 "height": p.h * scale}
        if rotation:
            entry["rotation"] = r2(rotation)
        if skin not in self.skins:
            self.skins[skin] = {}
            self.skin_order.append(skin)
        self.skins[skin].setdefault(slot, {})[name] = entry

    def declare_event(self, name):
        if name not in self.events:
            self.events.append(name)

    def anim(self, name):
        a = Anim(self, name)
        self.anims.append(a)
        return a

    def write(self, folder, bounds):
        os.makedirs(folder, exist_ok=True)
        atlas_name = self.name + ".png"
        w, h = render_atlas(list(self.parts.values()), os.path.join(folder, atlas_name))
        doc = {
            "skeleton": {"name": self.name, "atlas": atlas_name, "pixelsPerUnit": self.ppu,
                         "x": bounds[0], "y": bounds[1], "width": bounds[2], "height": bounds[3],
                         "atlasWidth": w, "atlasHeight": h},
            "regions": {p.name: [p.x, p.y, p.w, p.h] for p in sorted(self.parts.values(), key=lambda p: p.name)},
            "bones": self.bones,
            "slots": self.slots,
            "skins": [{"name": s, "attachments": self.skins[s]} for s in self.skin_order],
            "events": {e: {} for e in self.events},
            "animations": {a.name: a.to_json() for a in self.anims},
        }
        with open(os.path.join(folder, self.name + ".json"), "w") as f:
            json.dump(doc, f, separators=(",", ":"))
            f.write("\n")


# --- SVG helpers ------------------------------------------------------------------

def stroke_attrs(width=OUTLINE):
    return 'stroke="%s" stroke-width="%g" stroke-linejoin="round" stroke-linecap="round"' % (INK, width)


def ellipse(cx, cy, rx, ry, fill, outline=OUTLINE, extra=""):
    s = stroke_attrs(outline) if outline else 'stroke="none"'
    return '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s" %s %s/>' % (cx, cy, rx, ry, fill, s, extra)


def rect(x, y, w, h, r, fill, outline=OUTLINE, extra=""):
    s = stroke_attrs(outline) if outline else 'stroke="none"'
    return '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s" %s %s/>' % (x, y, w, h, r, fill, s, extra)


def path(d, fill, outline=OUTLINE, extra=""):
    s = stroke_attrs(outline) if outline else 'stroke="none"'
    return '<path d="%s" fill="%s" %s %s/>' % (d, fill, s, extra)


def line(d, color, width, outline=OUTLINE):
    """A coloured stroke with a dark outline around it (two strokes)."""
    out = ""
    if outline:
        out += '<path d="%s" fill="none" %s/>' % (d, stroke_attrs(width + 2 * outline * 0.75))
    out += ('<path d="%s" fill="none" stroke="%s" stroke-width="%g" stroke-linecap="round" '
            'stroke-linejoin="round"/>' % (d, color, width))
    return out


def shine(cx, cy, rx, ry, angle=-25, opacity=0.55):
    return ('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="#FFFFFF" opacity="%g" transform="rotate(%g %g %g)"/>'
            % (cx, cy, rx, ry, opacity, angle, cx, cy))


def star_points(cx, cy, r_out, r_in, n=5, start=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(start + i * 180.0 / n)
        pts.append("%.1f,%.1f" % (cx + r * math.cos(a), cy + r * math.sin(a)))
    return "M" + " L".join(pts) + " Z"


def heart_path(cx, cy, s):
    return ("M{0},{1} C{2},{3} {4},{5} {0},{6} C{7},{5} {8},{3} {0},{1} Z".format(
        cx, cy - 0.25 * s, cx - 0.5 * s, cy - 0.75 * s, cx - 0.62 * s, cy + 0.05 * s, cy + 0.55 * s,
        cx + 0.62 * s, cx + 0.5 * s))


def glow(inner, color, blur=6, fid="g"):
    """A neon look: a blurred copy under the sharp shape."""
    return ('<defs><filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%">'
            '<feGaussianBlur stdDeviation="%g"/></filter></defs>'
            '<g filter="url(#%s)" opacity="0.9">%s</g>%s' % (fid, blur, fid, inner.replace("COLOR", color),
                                                              inner.replace("COLOR", color)))


def wave(t, period, phase=0.0):
    return math.sin(2 * math.pi * (t / period + phase))
