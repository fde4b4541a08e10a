#!/usr/bin/env bash
# What a still screen costs: the game in a real window under Xvfb (SDL's
# OpenGL renderer on Mesa's llvmpipe there), no input for SECONDS, then the CPU
# time of the whole process (all its threads, the GL driver's included) as a
# share of one core. Timing depends on the machine: not part of `make test`.
#   bench/window_idle_cpu.sh [BUILD_DIR] [SECONDS] [WxH] [SCENE...]
#   (default: build 30 1920x1080 and every scene a child or parent rests in;
#   KidArtGallery: the home with its door tapped open, then left alone)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
seconds=${2:-30}
size=${3:-1920x1080}
shift $(( $# > 3 ? 3 : $# ))
scenes=("$@")
[ ${#scenes[@]} -gt 0 ] || scenes=(MainMenuScene NormalColorDrawing NeonColorDrawing ColoringImage KidArtGallery ParentsArtGallery
                                   ParentalScene Playground)
for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (see scripts/packages.txt)"; exit 1; }
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
ticks=$(getconf CLK_TCK)

cat > "$out/run.sh" <<'RUN'
set -euo pipefail
build=$1; out=$2; seconds=$3; name=$4; size=$5; extra=${6:-}
scene=$name
[ "$name" = KidArtGallery ] && scene=MainMenuScene
SDL_VIDEODRIVER=x11 "$build/kivvo" --scene "$scene" --window "$size" --data-dir "$out/data-$name" $extra \
    >/dev/null 2>"$out/log-$name.txt" &
game=$!
for _ in $(seq 1 120); do grep -q "Scene $scene loaded" "$out/log-$name.txt" && break; sleep 0.25; done
if [ "$name" = KidArtGallery ]; then
    # The door, at the home's right (its layout keeps the height and centres the width).
    sleep 1
    xdotool mousemove $(( ${size%x*} / 2 + 807 )) 567 click 1 mousemove 0 0
    sleep 4
fi
sleep 2
# utime + stime of the process and all its threads, in clock ticks.
cpu() { awk '{print $14 + $15}' "/proc/$game/stat"; }
a=$(cpu)
sleep "$seconds"
b=$(cpu)
echo $(( b - a )) > "$out/ticks-$name"
kill -TERM "$game"
wait "$game"
RUN

printf '%-20s %12s %16s\n' scene "idle cpu" "every frame"
for scene in "${scenes[@]}"; do
    row=()
    for extra in "" "--draw-every-frame"; do
        SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 ${size}x24" bash "$out/run.sh" "$build" "$out" "$seconds" "$scene" "$size" "$extra" \
            || { echo "the window run of $scene failed"; cat "$out/log-$scene.txt"; exit 1; }
        row+=("$(( $(cat "$out/ticks-$scene") * 100 / (seconds * ticks) ))%")
    done
    printf '%-20s %12s %16s\n' "$scene" "${row[0]}" "${row[1]}"
done
echo "(share of one core over $seconds s with no input, $size; load: $(cut -d' ' -f1-3 /proc/loadavg))"
