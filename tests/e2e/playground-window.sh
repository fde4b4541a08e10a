#!/usr/bin/env bash
# The game in a real window (Xvfb): it opens on the playground, and a stroke
# drawn with the X server's mouse shows on the page.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
for tool in xvfb-run xdotool import python3; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (see scripts/packages.txt)"; exit 1; }
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
SDL_AUDIODRIVER=dummy timeout 300 xvfb-run -a -s "-screen 0 1920x1080x24" bash "$here/playground/window-run.sh" "$build" "$out" \
    || { echo "the window run failed"; cat "$out/game.txt"; exit 1; }
grep -q "Kivvo stopped" "$out/game.txt" || { echo "the game did not stop cleanly"; cat "$out/game.txt"; exit 1; }

python3 - "$out" "$here/playground" <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
from png_probe import read_png, mean, KINDS

out = sys.argv[1]
before, after = read_png(f"{out}/before.png"), read_png(f"{out}/after.png")
failures = []
red, white = KINDS["red"], KINDS["white"]
for x in (700, 950, 1200):
    if not white(*mean(before, x, 450)): failures.append(f"before.png at ({x}, 450) is not the blank page")
    if not red(*mean(after, x, 450)): failures.append(f"after.png at ({x}, 450): no red stroke, rgb {mean(after, x, 450)}")
    if not white(*mean(after, x, 650)): failures.append(f"after.png at ({x}, 650): paint away from the stroke")
if failures:
    print("\n".join(failures))
    sys.exit(1)
PY
echo "playground-window: ok"
