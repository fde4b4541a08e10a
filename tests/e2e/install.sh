#!/usr/bin/env bash
# `cmake --install` puts the game, its assets, the desktop entry and its icon
# under a prefix, and the installed game finds its assets from there: it runs
# headless into the playground and draws its pictures.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cmake --install "$build" --prefix "$out/prefix" >"$out/install.txt" 2>&1 || { cat "$out/install.txt"; exit 1; }
for f in bin/kivvo share/applications/kivvo.desktop share/icons/hicolor/256x256/apps/kivvo.png \
         share/kivvo/assets/brushes/Standard.json share/kivvo/assets/fonts/ComicNeue-Bold.otf; do
    test -s "$out/prefix/$f" || { echo "not installed: $f"; exit 1; }
done
grep -q '^Exec=kivvo$' "$out/prefix/share/applications/kivvo.desktop" || { echo "the desktop entry does not start kivvo"; exit 1; }
grep -q '^Icon=kivvo$' "$out/prefix/share/applications/kivvo.desktop" || { echo "the desktop entry names no icon"; exit 1; }

# From elsewhere, with no hint where the assets are.
cd "$out"
printf 'wait-scene Playground\nwait 1\ntap @Teal colour\ndrag @Canvas 300 0 0.3\nwait 0.2\nshot drawn\n' > script.txt
env -u KIVVO_ASSETS_DIR -u DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$out/prefix/bin/kivvo" --headless \
    --scene Playground --script script.txt --screenshots shots --data-dir data 2>stderr.txt \
    || { echo "the installed game failed"; cat stderr.txt; exit 1; }
grep -q "assets $out/prefix/share/kivvo/assets" data/kivvo.log || { echo "the assets were not found under the prefix"; grep starting data/kivvo.log; exit 1; }
if grep -E "\[(error|warning)\].*(cannot|could not|not loaded|missing)" data/kivvo.log; then echo "assets failed to load"; exit 1; fi
python3 - "$out/shots/drawn.png" "$here/playground" <<'PY' || { echo "the installed game drew nothing"; exit 1; }
import sys
sys.path.insert(0, sys.argv[2])
from png_probe import read_png, mean
r, g, b = mean(read_png(sys.argv[1]), 1110, 540)
sys.exit(0 if g > r + 50 and b > r + 40 else 1)
PY
echo "install: ok"
