#!/usr/bin/env bash
# The neon drawing activity from a fresh install: the home screen's neon board
# opens the neon page popup, a new page, lines in three colours and an eraser
# stroke, save (the popup lists the page), close, back home. Checks the neon
# index text, the page files, the analytics lines and the glowing pixels at
# 1920 × 1080, and takes the same run's screenshots at 2340 × 1080 and 2048 × 1536.
set -euo pipefail
build=$1
scene=neon-drawing
source "$(dirname "$0")/lib/scene-run.sh"
for shape in $shapes; do
    run "$shape" first.txt "$out/data-$shape"
    grep -qx '@INeonPageSelection/1: active, interactable' "$out/stdout-$shape.txt" \
        || { echo "the popup did not list the saved page at $shape"; cat "$out/stdout-$shape.txt"; exit 1; }
done
data="$out/data-1920x1080"

expected='{"BlankPageDatas":[{"ID":1,"userSavePersistentPath":"NeonPages/0/NeonPage1","SizePage":{"Width":1322,"Height":930},"SizeIcon":{"Width":1322,"Height":930}}]}'
[ "$(cat "$data/JSON/NeonPageDatas.json")" = "$expected" ] \
    || { echo "neon index text: $(cat "$data/JSON/NeonPageDatas.json")"; exit 1; }
[ "$(stat -c %s "$data/NeonPages/0/NeonPage1.png")" = $((1322 * 930 * 4)) ] || { echo "raw picture size"; exit 1; }
head -c 8 "$data/NeonPages/0/NeonPage1.icon.png" | od -An -tx1 | grep -q '89 50 4e 47' || { echo "icon is no PNG"; exit 1; }
[ "$(cat "$data/JSON/BlankPageDatas.json" 2>/dev/null || echo '{"BlankPageDatas":[]}')" = '{"BlankPageDatas":[]}' ] \
    || { echo "the free drawing index changed: $(cat "$data/JSON/BlankPageDatas.json")"; exit 1; }

python3 - "$out" "$data" "$here/playground" <<'PY'
import json, sys
sys.path.insert(0, sys.argv[3])
from png_probe import read_png, mean

out, data = sys.argv[1], sys.argv[2]
failures = []
texts = [json.loads(l).get("fields", {}).get("progression01") for l in open(f"{data}/analytics/events.jsonl")]
scene = "NeonColorDrawing"
for want in (scene + "-started", scene + "Eraser-used", "neon-color-used", scene + "tick-mark-used", "back-from-" + scene):
    if want not in texts:
        failures.append("analytics: no " + want)
if texts.count("neon-color-used") != 1:
    failures.append("analytics: neon-color-used %d times, 1 expected (the list starts shown)" % texts.count("neon-color-used"))

# The page's centre at 1920 x 1080 (page at (-70, -29) canvas units, 1.1522 canvas units per pixel).
cx, cy = 960 - 70 / 1.1522, 540 + 29 / 1.1522
drawn = read_png(f"{out}/1920x1080/drawn.png")
before = read_png(f"{out}/1920x1080/drawn-before-erase.png")
def at(img, dx, dy, t):
    return mean(img, round(cx + dx * t), round(cy + dy * t), r=2)
def bright(c):
    return max(c[:3]) > 150
# Each line glows in its own colour; the board between them stays dark.
for name, (dx, dy), hue in (("pink", (380, 0), 0), ("cyan", (-190, -330), 2), ("yellow", (-190, 330), 1)):
    c = at(before, dx, dy, 0.9)
    if not bright(c):
        failures.append(f"{name}: no bright line at its end {c}")
    halo = mean(before, round(cx + dx * 0.9) + (0 if dx == 380 else 14), round(cy + dy * 0.9) + (14 if dx == 380 else 0), r=1)
    if max(halo[:3]) < 45:
        failures.append(f"{name}: no glow beside the line {halo}")
dark = mean(drawn, round(cx + 300), round(cy + 250), r=3)
if max(dark[:3]) > 60:
    failures.append(f"the board away from the lines is not dark: {dark}")
# The eraser took the pink line from the centre to 220 px out; its end remains.
erased = at(drawn, 380, 0, 0.35)
if max(erased[:3]) > 90:
    failures.append(f"the erased part of the pink line still glows: {erased}")
if not bright(at(drawn, 380, 0, 0.9)):
    failures.append("the pink line's end went with the eraser")
if failures:
    print("\n".join(failures))
    sys.exit(1)
PY
echo "neon-drawing: ok"
