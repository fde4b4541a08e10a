#!/usr/bin/python3
"""Decodes every clip of assets/audio/clips.json and checks the worst case the
game can play at once: the loudest music loop, the three loudest effects and
the loudest voice line, all at full volume, with their peaks lined up.
Prints each clip's decoded peak and the sum; exits 1 when the sum reaches 0 dBFS.
"""

import json
import math
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

ASSETS = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", "assets"))


def peak(path):
    with tempfile.NamedTemporaryFile(suffix=".wav") as tmp:
        subprocess.run(["oggdec", "-Q", "-o", tmp.name, path], check=True)
        with wave.open(tmp.name) as w:
            data = np.frombuffer(w.readframes(w.getnframes()), "<i2")
    return float(np.abs(data.astype(np.int32)).max()) / 32768.0


def db(x):
    return 20 * math.log10(x) if x > 0 else -math.inf


def main():
    with open(os.path.join(ASSETS, "audio", "clips.json")) as f:
        table = json.load(f)["m_ClipBindings"]
    kinds = {"music": [], "sfx": [], "voice": []}
    for b in table:
        kind = b["audioClip"].split("/")[1]
        p = peak(os.path.join(ASSETS, b["audioClip"]))
        kinds[kind].append(p)
        print("%-28s %-6s %7.2f dBFS" % (b["Name"], kind, db(p)))
    worst = max(kinds["music"]) + sum(sorted(kinds["sfx"])[-3:]) + max(kinds["voice"])
    print("worst case: music %.2f + 3 effects (%s) + voice %.2f = %.3f (%.2f dBFS)" % (
        db(max(kinds["music"])), ", ".join("%.2f" % db(p) for p in sorted(kinds["sfx"])[-3:]),
        db(max(kinds["voice"])), worst, db(worst)))
    sys.exit(0 if worst < 1.0 else 1)


if __name__ == "__main__":
    main()
