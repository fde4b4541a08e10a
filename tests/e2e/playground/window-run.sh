#!/usr/bin/env bash
# Inside an X display: opens the playground in a window (the X11 video driver,
# whatever the caller set), draws one stroke with the X server's mouse, and
# takes pictures of the screen before and after.
set -euo pipefail
build=$1
out=$2
# The X client libraries keep allocations to the end of the process; in a
# sanitizer build only this windowed run leaves leak checking to the headless runs.
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" SDL_VIDEODRIVER=x11 "$build/kivvo" --scene Playground --data-dir "$out/data" >"$out/game.txt" 2>&1 &
game=$!
probe="$(dirname "$0")/png_probe.py"
# Pictures of the screen until the point shows KIND (a slow build may take a while).
shoot_until() {  # FILE X Y KIND
    for _ in $(seq 1 60); do
        import -window root -depth 8 "PNG24:$1"
        python3 "$probe" "$@" && return 0
        sleep 0.5
    done
    return 0  # the checks after the run say what is wrong
}
timeout 60 xdotool search --sync --name "Kivvo" >/dev/null
shoot_until "$out/before.png" 950 450 white
xdotool mousemove 600 450 mousedown 1
for x in $(seq 620 20 1300); do
    xdotool mousemove "$x" 450
    sleep 0.02
done
xdotool mouseup 1
shoot_until "$out/after.png" 950 450 red
# The window's close request (SDL turns the signal into a quit): a clean stop
# within 30 s, or the run fails.
kill -TERM "$game"
for _ in $(seq 1 60); do
    kill -0 "$game" 2>/dev/null || break
    sleep 0.5
done
if kill -0 "$game" 2>/dev/null; then
    kill -KILL "$game"
    echo "the game did not stop after its quit request" >&2
    exit 1
fi
wait "$game"
