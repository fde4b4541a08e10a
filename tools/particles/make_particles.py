#!/usr/bin/python3
"""Makes the particle effects of the drawing scenes under assets/particles/:
the textures (white shapes with the dark outline, tinted per particle by the
emitter) and the three effect files paint.json (colourful drops), erase.json
(dust) and stamp.json (little stars).

Needs python3 and rsvg-convert (Debian librsvg2-bin). Deterministic.
Usage: tools/particles/make_particles.py
"""

import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "skeletons"))

from skel import INK, star_points  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "assets", "particles")

PALETTE = ["FFC93C", "FF6F61", "4FC3F7", "7ED957", "B388FF", "FF9F43", "FF8FB1"]

TEXTURES = {
    # Outlines stay dark under any tint; the white fill takes the particle's colour.
    "drop.png": '<path d="M32,4 C42,20 52,30 52,42 C52,54 43,60 32,60 C21,60 12,54 12,42 C12,30 22,20 32,4 Z" '
                'fill="#FFFFFF" stroke="%s" stroke-width="5" stroke-linejoin="round"/>'
                '<ellipse cx="25" cy="42" rx="4" ry="8" fill="#FFFFFF" opacity="0.9"/>' % INK,
    "dust.png": '<defs><radialGradient id="d"><stop offset="0" stop-color="#FFFFFF" stop-opacity="0.95"/>'
                '<stop offset="0.6" stop-color="#FFFFFF" stop-opacity="0.45"/>'
                '<stop offset="1" stop-color="#FFFFFF" stop-opacity="0"/></radialGradient></defs>'
                '<circle cx="32" cy="32" r="30" fill="url(#d)"/>',
    "star.png": '<path d="%s" fill="#FFFFFF" stroke="%s" stroke-width="5" stroke-linejoin="round"/>'
                % (star_points(32, 33, 28, 12), INK),
}

EFFECTS = {
    "paint": {
        "texture": "drop.png", "maxParticles": 120, "rate": 45, "lifetime": [0.45, 0.8],
        "speed": [60, 160], "direction": 90, "spread": 300, "emitRadius": 6, "gravity": -420, "drag": 0.5,
        "startSize": [14, 24], "startRotation": [-20, 20],
        "sizeOverLife": [[0, 0.4], [0.15, 1], [1, 0.5]],
        "colorOverLife": [[0, "ffffffff"], [0.7, "ffffffff"], [1, "ffffff00"]],
        "startColors": [c + "ff" for c in PALETTE],
    },
    "erase": {
        "texture": "dust.png", "maxParticles": 100, "rate": 35, "lifetime": [0.5, 1.0],
        "speed": [20, 70], "direction": 90, "spread": 360, "emitRadius": 10, "gravity": -30, "drag": 1.5,
        "startSize": [14, 28], "startRotation": [0, 360], "angularVelocity": [-40, 40],
        "sizeOverLife": [[0, 0.6], [1, 1.6]],
        "colorOverLife": [[0, "ffffffdd"], [0.5, "ffffffaa"], [1, "ffffff00"]],
        "startColors": ["bdb5d6ff", "a9a1c4ff", "cfc9e3ff", "9f97bbff"],
    },
    "stamp": {
        "texture": "star.png", "maxParticles": 80, "rate": 18, "burst": 6, "lifetime": [0.5, 0.9],
        "speed": [80, 180], "direction": 90, "spread": 360, "gravity": -160, "drag": 0.8,
        "startSize": [16, 28], "startRotation": [0, 72], "angularVelocity": [-200, 200],
        "sizeOverLife": [[0, 0.3], [0.2, 1.2], [0.6, 1], [1, 0]],
        "colorOverLife": [[0, "ffffffff"], [1, "ffffffff"]],
        "startColors": ["FFC93Cff", "FF8FB1ff", "4FC3F7ff", "B388FFff", "7ED957ff"],
    },
}


def main():
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for name, body in sorted(TEXTURES.items()):
            src = os.path.join(tmp, name + ".svg")
            with open(src, "w") as f:
                f.write('<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">%s</svg>'
                        % body)
            subprocess.run(["rsvg-convert", "-w", "64", "-h", "64", "-o", os.path.join(OUT, name), src], check=True)
    for name, effect in sorted(EFFECTS.items()):
        with open(os.path.join(OUT, name + ".json"), "w") as f:
            json.dump(dict(effect, name=name), f, indent=2)
            f.write("\n")


if __name__ == "__main__":
    main()
