#!/usr/bin/env bash
# Desktop habits in a real window (Xvfb): the window resizes and the scene
# hears the new shape, F11 switches full screen on and off, and closing the
# window ends the game cleanly, its preferences written.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
for tool in xvfb-run xdotool python3; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (see scripts/packages.txt)"; exit 1; }
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
SDL_AUDIODRIVER=dummy timeout 300 xvfb-run -a -s "-screen 0 1920x1080x24" bash "$here/desktop/window-run.sh" "$build" "$out" \
    || { echo "the window run failed"; cat "$out/game.txt"; exit 1; }
grep -q "Kivvo stopped" "$out/game.txt" || { echo "the game did not stop cleanly"; cat "$out/game.txt"; exit 1; }
test -s "$out/data/preferences.json" || { echo "no preferences written at the close"; exit 1; }
echo "desktop-window: ok"
