#!/usr/bin/env bash
# The colouring activity as a child finishes it: from a fresh install, the home
# screen's colouring board opens the picture popup, the cat, a fill and strokes
# with three brushes and the rainbow, save (the popup shows the coloured icon),
# close, back home; a second start reopens the cat, which shows the colouring,
# and leaving it writes back the very same raw picture. Run at 1920 × 1080,
# 2340 × 1080 and 2048 × 1536 (screenshots of each kept with KEEP=1).
set -euo pipefail
build=$1
scene=coloring
source "$(dirname "$0")/lib/scene-run.sh"
for shape in $shapes; do
    data="$out/data-$shape"
    run "$shape" first.txt "$data"
    grep -qx '@IconButtonController/1: active, interactable' "$out/stdout-$shape.txt" \
        || { echo "the popup did not show the cat at $shape"; cat "$out/stdout-$shape.txt"; exit 1; }
    raw="$data/pages/cat/0/changes.raw"
    [ -f "$raw" ] && [ -f "$data/pages/cat/0/icon.png" ] || { echo "no saved cat at $shape"; exit 1; }
    cp "$raw" "$out/saved-$shape.raw"
    run "$shape" second.txt "$data"
    cmp -s "$raw" "$out/saved-$shape.raw" || { echo "reopening the cat changed its raw picture at $shape"; exit 1; }
done

python3 - "$out" "$here/playground" <<'PY'
import json, sys
sys.path.insert(0, sys.argv[2])
from png_probe import read_png, mean

out = sys.argv[1]
failures = []
data = f"{out}/data-1920x1080"
texts = [json.loads(l).get("fields", {}).get("progression01") for l in open(f"{data}/analytics/events.jsonl")]
scene = "ColoringImage"
for want in [scene + "-started", scene + "tick-mark-used", "back-from-" + scene]:
    if want not in texts:
        failures.append("analytics: no " + want)
if texts.count(scene + "-started") != 2:
    failures.append("analytics: the scene was opened %d times, 2 expected" % texts.count(scene + "-started"))

# The page where the run printed it at 1920 x 1080; offsets below are in
# pixels of a page 1147 pixels wide, scaled to the one on screen. The fill
# of the middle colours the cat's head.
rect = next(l.split(": ")[1] for l in open(f"{out}/stdout-1920x1080.txt") if l.startswith("@Canvas/Outline: "))
x, y, w, h = map(int, rect.split())
k = w / 1147
cx, cy = x + w / 2, y + h / 2
drawn, reopened = read_png(f"{out}/1920x1080/drawn.png"), read_png(f"{out}/1920x1080/reopened.png")
head = (round(cx + 40 * k), round(cy - 60 * k))
a = mean(drawn, *head, r=3)
if not (a[0] > 150 and a[1] < 120):
    failures.append(f"drawn.png at {head}: {a}, not the filled red")
for p in (head, (round(cx), round(cy))):
    a, b = mean(drawn, *p, r=3), mean(reopened, *p, r=3)
    if max(abs(x - y) for x, y in zip(a, b)) > 12:
        failures.append(f"at {p}: drawn {a}, reopened {b}")
# Beside the cat's body nothing was painted.
p = (round(cx - 250 * k), round(cy + 40 * k))
if min(mean(reopened, *p)) < 235:
    failures.append(f"reopened.png at {p}: paint where nothing was drawn")
if failures:
    print("\n".join(failures))
    sys.exit(1)
PY
echo "coloring: ok"
