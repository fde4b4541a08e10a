#!/usr/bin/env bash
# The free drawing activity as a child finishes it: from a fresh install, the
# home screen's drawing board opens the page popup, a new page, one stroke
# with each of the six brushes, save (the popup lists the one page), close,
# back home; a second start reopens the page from the popup and shows the
# strokes. Checks the index text, both page files, the analytics lines and
# the pixels, at 1920 × 1080 and takes the same run's screenshots at the phone
# (2340 × 1080) and tablet (2048 × 1536) shapes.
set -euo pipefail
build=$1
scene=free-drawing
source "$(dirname "$0")/lib/scene-run.sh"
for shape in $shapes; do
    run "$shape" first.txt "$out/data-$shape"
    grep -qx '@IBlankPageSelection/1: active, interactable' "$out/stdout-$shape.txt" \
        || { echo "the popup did not list the saved page at $shape"; cat "$out/stdout-$shape.txt"; exit 1; }
done
data="$out/data-1920x1080"
run 1920x1080 second.txt "$data"

expected='{"BlankPageDatas":[{"ID":1,"userSavePersistentPath":"BlankPages/0/BlankPage1","SizePage":{"Width":1322,"Height":930},"SizeIcon":{"Width":1322,"Height":930}}]}'
[ "$(cat "$data/JSON/BlankPageDatas.json")" = "$expected" ] \
    || { echo "index text: $(cat "$data/JSON/BlankPageDatas.json")"; exit 1; }
[ "$(stat -c %s "$data/BlankPages/0/BlankPage1.png")" = $((1322 * 930 * 4)) ] || { echo "raw picture size"; exit 1; }
python3 "$here/free-drawing/check_pages.py" "$data" --no-temporaries >/dev/null \
    || { python3 "$here/free-drawing/check_pages.py" "$data"; exit 1; }

python3 - "$out" "$data" "$here/playground" <<'PY'
import json, sys
sys.path.insert(0, sys.argv[3])
from png_probe import read_png, mean

out, data = sys.argv[1], sys.argv[2]
failures = []
texts = [json.loads(l).get("fields", {}).get("progression01") for l in open(f"{data}/analytics/events.jsonl")]
scene = "NormalColorDrawing"
for want in [scene + "-started"] + [scene + b + "-used" for b in ("Standard", "Crayon", "Glitter", "Rainbow", "Stamp", "Eraser")] \
        + [scene + "tick-mark-used", "back-from-" + scene]:
    if want not in texts:
        failures.append("analytics: no " + want)
if texts.count(scene + "-started") != 2:
    failures.append("analytics: the scene was opened %d times, 2 expected" % texts.count(scene + "-started"))

# The page's centre at 1920 x 1080 (page at (-70, -29) canvas units, 1.1522 canvas units per pixel).
cx, cy = 960 - 70 / 1.1522, 540 + 29 / 1.1522
strokes = {"Standard": (380, 0), "Crayon": (190, -330), "Glitter": (-190, -330), "Rainbow": (-380, 0), "Stamp": (-190, 330)}
drawn, reopened = read_png(f"{out}/1920x1080/drawn.png"), read_png(f"{out}/1920x1080/reopened.png")
for brush, (dx, dy) in strokes.items():
    points = [(round(cx + dx * t), round(cy + dy * t)) for t in (0.45, 0.55, 0.65, 0.75, 0.85)]
    painted = [p for p in points if min(mean(drawn, *p, r=3)) < 230]
    if not painted:
        failures.append(f"{brush}: no paint along its stroke in drawn.png")
    for p in painted:
        a, b = mean(drawn, *p, r=3), mean(reopened, *p, r=3)
        if max(abs(x - y) for x, y in zip(a, b)) > 40:
            failures.append(f"{brush} at {tuple(round(v) for v in p)}: drawn {a}, reopened {b}")
# Away from the strokes the page is white, after reopening too.
for p in ((round(cx + 300), round(cy + 250)), (round(cx - 420), round(cy - 200))):
    if min(mean(reopened, *p)) < 235:
        failures.append(f"reopened.png at {p}: paint where nothing was drawn")
if failures:
    print("\n".join(failures))
    sys.exit(1)
PY
echo "free-drawing: ok"
