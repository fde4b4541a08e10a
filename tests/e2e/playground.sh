#!/usr/bin/env bash
# The playground as a child uses it: pick three brushes and colours, draw three
# strokes, undo one; the screenshots show each stroke where it was drawn, in
# its colour, and the undone one gone.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
env -u DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/kivvo" --headless --window 1920x1080 \
    --scene Playground --script "$here/playground/strokes.txt" --screenshots "$out" --data-dir "$out/data" \
    2>"$out/stderr.txt" || { echo "the scripted run failed"; cat "$out/stderr.txt"; exit 1; }
for shot in one two three undone; do
    test -s "$out/$shot.png" || { echo "no screenshot $shot.png"; exit 1; }
done

python3 - "$out" "$here/playground" <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
from png_probe import read_png, mean

out = sys.argv[1]
shots = {s: read_png(f"{out}/{s}.png") for s in ("one", "two", "three", "undone")}
failures = []

def expect(shot, where, what, test):
    c = mean(shots[shot], *where)
    if not test(*c):
        failures.append(f"{shot}.png at {where}: expected {what}, found rgb {tuple(round(v) for v in c)}")

orange = ("orange", lambda r, g, b: r > 200 and 100 < g < 200 and b < 120)
teal = ("teal", lambda r, g, b: r < 120 and g > 120 and b > 100)
red = ("the red glitter", lambda r, g, b: r > 100 and g < r - 60 and b < r - 60)
white = ("the blank page", lambda r, g, b: min(r, g, b) > 235)

for shot in ("one", "two", "three", "undone"):
    for x in (600, 850, 1100):
        expect(shot, (x, 300), *orange)
        expect(shot, (x, 400), *white)   # between strokes
        expect(shot, (x, 600), *white)
    expect(shot, (420, 300), *white)     # before the strokes start
    expect(shot, (1300, 500), *white)    # after their end
for x in (600, 850, 1100):
    expect("one", (x, 500), *white)
    expect("one", (x, 700), *white)
    for shot in ("two", "three", "undone"):
        expect(shot, (x, 500), *teal)
    expect("two", (x, 700), *white)
    expect("three", (x, 700), *red)
    expect("undone", (x, 700), *white)

if failures:
    print("\n".join(failures))
    sys.exit(1)
PY
echo "playground: ok"
