#!/usr/bin/env bash
# Headless runs draw only the frames whose picture is used. The same scripts
# played with every frame drawn must give the same screenshots bit for bit and
# the same printed answers: from the splash through the home room, the three
# drawing scenes and the children's gallery; the parent screen with its panels
# and the parents' gallery; the playground.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$out"' EXIT
shape=960x540

play() {  # NAME SCRIPT MODE [ARGS...]
    local name=$1 script=$2 mode=$3
    shift 3
    local extra=()
    [ "$mode" = every ] && extra=(--draw-every-frame)
    local dir="$out/$mode/$name"
    mkdir -p "$dir"
    env -u DISPLAY -u KIVVO_DRAW_EVERY_FRAME SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/kivvo" --headless \
        --window "$shape" --seed 3 --script "$script" --screenshots "$dir/shots" --data-dir "$dir/data" \
        "${extra[@]}" "$@" >"$dir/stdout.txt" 2>"$dir/stderr.txt" \
        || { echo "$name ($mode frames drawn) failed"; tail -20 "$dir/stderr.txt"; exit 1; }
}

runs=(
    "tour $here/draw-on-request/home-and-drawings.txt"
    "parent $here/draw-on-request/parent.txt --scene ParentalScene"
    "playground $here/names/draw.txt --scene Playground"
)
# KIVVO_E2E_QUICK=1 (the sanitizer run): the two short runs only.
[ -z "${KIVVO_E2E_QUICK:-}" ] || runs=("${runs[@]:1}")
for r in "${runs[@]}"; do
    read -r name script args <<<"$r"
    # shellcheck disable=SC2086
    play "$name" "$script" every $args &
    # shellcheck disable=SC2086
    play "$name" "$script" asked $args
    wait $! || exit 1
done

status=0
for r in "${runs[@]}"; do
    read -r name _ <<<"$r"
    every="$out/every/$name" asked="$out/asked/$name"
    shots=$(cd "$every/shots" && ls)
    [ -n "$shots" ] || { echo "$name: no screenshots"; status=1; continue; }
    [ "$shots" = "$(cd "$asked/shots" && ls)" ] || { echo "$name: other screenshots: $(ls "$asked/shots")"; status=1; }
    for f in $shots; do
        cmp -s "$every/shots/$f" "$asked/shots/$f" || { echo "$name: $f differs when frames are left undrawn"; status=1; }
    done
    cmp -s "$every/stdout.txt" "$asked/stdout.txt" || { echo "$name: the printed answers differ"; status=1; }
    # Frames were left out: only those with a shot were drawn.
    drawn=$(sed -n 's/.*Frames drawn: \([0-9]*\) of \([0-9]*\).*/\1 \2/p' "$asked/data/kivvo.log")
    read -r n total <<<"${drawn:-0 0}"
    count=$(echo "$shots" | wc -w)
    [ "$n" -eq "$count" ] && [ "$total" -gt $((count * 10)) ] \
        || { echo "$name: $n of $total frames drawn for $count screenshots"; status=1; }
    ! grep -q "Frames drawn" "$every/data/kivvo.log" || { echo "$name: --draw-every-frame left frames out"; status=1; }
done
exit $status
