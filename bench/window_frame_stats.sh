#!/usr/bin/env bash
# The frame as a player sees it: the game in a real window under Xvfb on the
# accelerated renderer (Mesa's llvmpipe there), used with the X server's mouse
# for SECONDS, then stopped as the system stops it; prints the median and
# 99th-percentile frame and update times (target: 99th percentile of the frame
# at most 17.5 ms) with the machine's load. Timing depends on the machine: not
# part of `make test`.
#   bench/window_frame_stats.sh [BUILD_DIR] [SECONDS] [SIZES] [SCENE...]
#   SIZES: comma-separated, default 1920x1080,2340x1080. SCENE: a scene's name
#   or KidArtGallery (the home's door opened); default: every scene.
# What the mouse does: strokes back and forth over the middle of the drawing
# scenes, the playground and the home; the galleries' rows dragged to and fro;
# the parent screen's music and sound switches tapped in turn.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
seconds=${2:-10}
sizes=${3:-1920x1080,2340x1080}
shift $(( $# > 3 ? 3 : $# ))
scenes=("$@")
[ ${#scenes[@]} -gt 0 ] || scenes=(Playground NormalColorDrawing NeonColorDrawing ColoringImage MainMenuScene
                                   KidArtGallery ParentsArtGallery ParentalScene)
for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (see scripts/packages.txt)"; exit 1; }
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

cat > "$out/run.sh" <<'RUN'
set -euo pipefail
build=$1; out=$2; seconds=$3; name=$4; w=$5; h=$6
scene=$name
[ "$name" = KidArtGallery ] && scene=MainMenuScene
SDL_VIDEODRIVER=x11 "$build/kivvo" --scene "$scene" --window "${w}x${h}" --frame-stats --data-dir "$out/data-$name" \
    >"$out/stats-$name.txt" 2>"$out/log-$name.txt" &
game=$!
timeout 60 xdotool search --sync --name "Kivvo" >/dev/null
for _ in $(seq 1 120); do grep -q "Scene $scene loaded" "$out/log-$name.txt" && break; sleep 0.25; done
sleep 1
mid=$(( w / 2 ))
end=$(( $(date +%s) + seconds ))
case "$name" in
KidArtGallery|ParentsArtGallery)
    # The kid gallery opens behind the home's door.
    if [ "$name" = KidArtGallery ]; then xdotool mousemove $(( mid + 807 )) 567 click 1; sleep 4; fi
    y=$([ "$name" = KidArtGallery ] && echo 540 || echo 300)
    while [ "$(date +%s)" -lt "$end" ]; do
        for dir in -1 1; do
            xdotool mousemove $(( mid - dir * 450 )) "$y" mousedown 1
            for x in $(seq -450 30 450); do xdotool mousemove $(( mid + dir * x )) "$y"; sleep 0.01; done
            xdotool mouseup 1
            sleep 0.3
        done
    done
    ;;
ParentalScene)
    while [ "$(date +%s)" -lt "$end" ]; do
        for x in $(( mid - 191 )) $(( mid + 189 )); do xdotool mousemove "$x" 791 click 1; sleep 0.4; done
    done
    ;;
*)
    # Strokes back and forth across the middle of the window, a mouse move every 10 ms.
    y=300
    xdotool mousemove $(( mid - 460 )) "$y" mousedown 1
    while [ "$(date +%s)" -lt "$end" ]; do
        for x in $(seq -460 40 440) $(seq 440 -40 -460); do xdotool mousemove $(( mid + x )) "$y"; sleep 0.01; done
        y=$(( y >= 800 ? 300 : y + 60 ))
        xdotool mouseup 1 mousemove $(( mid - 460 )) "$y" mousedown 1
    done
    xdotool mouseup 1
    ;;
esac
kill -TERM "$game"
wait "$game"
RUN

for size in ${sizes//,/ }; do
    w=${size%x*}; h=${size#*x}
    for name in "${scenes[@]}"; do
        SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 ${w}x${h}x24" bash "$out/run.sh" "$build" "$out" "$seconds" "$name" "$w" "$h" \
            || { echo "the window run of $name failed"; cat "$out/log-$name.txt"; exit 1; }
        renderer=$(grep -o "Renderer '[a-z0-9]*'" "$out/log-$name.txt" | head -1)
        echo "== $name, $seconds s, $w x $h window, $renderer, load $(cut -d' ' -f1-3 /proc/loadavg)"
        cat "$out/stats-$name.txt"
    done
done
