#!/usr/bin/env bash
# Inside an X display: opens the game in a window (the X11 video driver,
# whatever the caller set), draws one stroke with the X server's mouse, and
# takes pictures of the screen before and after.
set -euo pipefail
build=$1
out=$2
SDL_VIDEODRIVER=x11 "$build/kivvo" --data-dir "$out/data" >"$out/game.txt" 2>&1 &
game=$!
# The window appears once the first scene is built; then let a few frames pass.
timeout 60 xdotool search --sync --name "Kivvo" >/dev/null
sleep 1
import -window root -depth 8 "PNG24:$out/before.png"
xdotool mousemove 600 450 mousedown 1
for x in $(seq 620 20 1300); do
    xdotool mousemove "$x" 450
    sleep 0.02
done
xdotool mouseup 1
sleep 1
import -window root -depth 8 "PNG24:$out/after.png"
kill -TERM "$game"
wait "$game"
