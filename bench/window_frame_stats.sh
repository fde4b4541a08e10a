#!/usr/bin/env bash
# The frame as a player sees it: the game in a real window under Xvfb on the
# accelerated renderer (Mesa's llvmpipe there), drawing with the X server's
# mouse for SECONDS, then stopped as the system stops it; prints the median
# and 99th-percentile frame and update times (target: 99th percentile of the
# frame under 16.7 ms). Timing depends on the machine: not part of `make test`.
#   bench/window_frame_stats.sh [BUILD_DIR] [SECONDS] [SCENE...]   (default: build 10 Playground)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
seconds=${2:-10}
shift $(( $# > 2 ? 2 : $# ))
scenes=("$@")
[ ${#scenes[@]} -gt 0 ] || scenes=(Playground)
for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (see scripts/packages.txt)"; exit 1; }
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

cat > "$out/run.sh" <<'RUN'
set -euo pipefail
build=$1; out=$2; seconds=$3; scene=$4
SDL_VIDEODRIVER=x11 "$build/kivvo" --scene "$scene" --frame-stats --data-dir "$out/data-$scene" \
    >"$out/stats-$scene.txt" 2>"$out/log-$scene.txt" &
game=$!
timeout 60 xdotool search --sync --name "Kivvo" >/dev/null
for _ in $(seq 1 120); do grep -q "Scene $scene loaded" "$out/log-$scene.txt" && break; sleep 0.25; done
sleep 1
# Strokes back and forth across the middle of the window, a mouse move every 10 ms.
end=$(( $(date +%s) + seconds ))
y=300
xdotool mousemove 500 "$y" mousedown 1
while [ "$(date +%s)" -lt "$end" ]; do
    for x in $(seq 500 40 1400) $(seq 1400 -40 500); do xdotool mousemove "$x" "$y"; sleep 0.01; done
    y=$(( y >= 800 ? 300 : y + 60 ))
    xdotool mouseup 1 mousemove 500 "$y" mousedown 1
done
xdotool mouseup 1
kill -TERM "$game"
wait "$game"
RUN

for scene in "${scenes[@]}"; do
    SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1920x1080x24" bash "$out/run.sh" "$build" "$out" "$seconds" "$scene" \
        || { echo "the window run of $scene failed"; cat "$out/log-$scene.txt"; exit 1; }
    renderer=$(grep -o "Renderer '[a-z0-9]*'" "$out/log-$scene.txt" | head -1)
    echo "== $scene, $seconds s drawing, 1920 x 1080 window, $renderer"
    cat "$out/stats-$scene.txt"
done
