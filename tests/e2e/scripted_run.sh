#!/usr/bin/env bash
# Scripted runs: a bad script line stops the run with the line named, shots need
# a folder, the window size is the shot size, and a shot shows what was drawn.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
run() { env -u DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/kivvo" --headless --data-dir "$out/data" "$@"; }

printf 'wait 0.1\ntap 10\nshot x\n' > "$out/bad.txt"
if run --script "$out/bad.txt" --screenshots "$out/shots" 2>"$out/err.txt"; then echo "a bad script was accepted"; exit 1; fi
grep -q "bad.txt:2: tap needs X Y" "$out/err.txt" || { echo "the error does not name the line:"; cat "$out/err.txt"; exit 1; }

printf 'tap 5000 10\n' > "$out/outside.txt"
if run --script "$out/outside.txt" 2>"$out/err.txt"; then echo "a point outside the window was accepted"; exit 1; fi
grep -q "outside.txt:1: the point lies outside the window" "$out/err.txt" || { cat "$out/err.txt"; exit 1; }

printf 'shot x\n' > "$out/noshots.txt"
if run --script "$out/noshots.txt" 2>"$out/err.txt"; then echo "shots without a folder were accepted"; exit 1; fi
grep -q -- "--screenshots" "$out/err.txt" || { cat "$out/err.txt"; exit 1; }

run --window 800x600 --scene Playground --script "$here/scripted/draw.txt" --screenshots "$out/shots" 2>"$out/err.txt" \
    || { echo "the scripted run failed"; cat "$out/err.txt"; exit 1; }
python3 - "$out/shots" "$here/playground" <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
from png_probe import read_png

def px(img, x, y):
    w, h, bpp, rows = img
    return tuple(rows[y][x * bpp:x * bpp + 3])

before, after = read_png(sys.argv[1] + "/before.png"), read_png(sys.argv[1] + "/after.png")
assert before[:2] == (800, 600), f"shot is {before[:2]}, not the 800 x 600 window"
on, off = (400, 300), (400, 200)
assert px(before, *on) == (255, 255, 255), f"the page starts white, found {px(before, *on)}"
assert px(after, *on) != (255, 255, 255), "no stroke where the finger dragged"
assert px(after, *off) == (255, 255, 255), f"paint where no finger went: {px(after, *off)}"
print("scripted run: ok")
PY
