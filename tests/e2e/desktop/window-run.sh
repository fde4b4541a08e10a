#!/usr/bin/env bash
# Inside an X display: the playground in a window is resized, switched to
# full screen and back with F11, then closed with the window's close request.
set -euo pipefail
build=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" SDL_VIDEODRIVER=x11 "$build/kivvo" --scene Playground --window 1280x720 \
    --data-dir "$out/data" >"$out/game.txt" 2>&1 &
game=$!
# Waits until the game's output holds the text (a slow build may take a while).
expect() {
    for _ in $(seq 1 120); do
        grep -qF "$1" "$out/game.txt" && return 0
        sleep 0.25
    done
    echo "the game never said: $1" >&2
    return 1
}
window=$(timeout 60 xdotool search --sync --name "Kivvo" | head -1)
expect "Scene Playground loaded"
xdotool windowsize "$window" 800 1000
expect "Screen 800 x 1000"
xdotool windowfocus --sync "$window" key F11
expect "Full screen on"
expect "Screen 1920 x 1080"
xdotool key F11
expect "Full screen off"
python3 "$here/close_window.py" "$window"
for _ in $(seq 1 60); do
    kill -0 "$game" 2>/dev/null || break
    sleep 0.5
done
if kill -0 "$game" 2>/dev/null; then
    kill -KILL "$game"
    echo "the game did not stop when its window was closed" >&2
    exit 1
fi
wait "$game"
