#!/usr/bin/python3
"""Makes the game's skeletons under assets/skeletons/: the mascot Kivvo and the
home screen's live elements, each a JSON file and its atlas picture, plus
assets/skeletons/voice_events.txt (the mascot's event names, one voice line
each) and assets/skeletons/live_elements.json (which skeleton and animations
each live element uses).

Needs python3 and rsvg-convert (Debian librsvg2-bin). Deterministic: running it
again gives the same files.

Usage: tools/skeletons/make_skeletons.py [--only kivvo|elements]
"""

import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import elements  # noqa: E402
import mascot  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "assets", "skeletons")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--only", choices=["kivvo", "elements"])
    args = parser.parse_args()
    if args.only in (None, "kivvo"):
        kivvo = mascot.build(OUT)
        with open(os.path.join(OUT, "voice_events.txt"), "w") as f:
            for name in kivvo.events:
                f.write(name + "\n")
    if args.only in (None, "elements"):
        table = elements.build(OUT)
        with open(os.path.join(OUT, "live_elements.json"), "w") as f:
            json.dump({"roomSize": [2048, elements.ROOM_HEIGHT], "kivvoRoomPosition": elements.room_position(elements.KIVVO_SPOT),
                       "m_LiveElements": table}, f, indent=2)
            f.write("\n")


if __name__ == "__main__":
    main()
