#!/usr/bin/env bash
# Saving survives a kill: the free drawing scene is started on a script that
# draws and saves, and killed (SIGKILL) while a page file is being written, at
# a random moment of that write, RUNS times (the argument after the build
# folder, default 3 as CI runs it; `bash tests/e2e/free-drawing-kill.sh build
# 50` is the full check). After each kill every page picture and icon is
# absent or whole, the index is valid JSON in the game's format and temporary
# files do not pile up; a last normal start leaves none.
set -euo pipefail
build=$1
runs=${2:-3}
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
data="$out/data"
game=(env -u DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/kivvo" --headless --window 1920x1080
      --scene NormalColorDrawing --data-dir "$data")
for ((i = 1; i <= runs; i++)); do
    python3 "$here/free-drawing/kill_during_save.py" "$data" "$i" -- "${game[@]}" \
        --script "$here/free-drawing/saves.txt" >"$out/kill.txt"
    python3 "$here/free-drawing/check_pages.py" "$data" >"$out/check.txt" ||
        { echo "after kill $i ($(cat "$out/kill.txt")):"; cat "$out/check.txt"; exit 1; }
done
# A normal start clears what the killed writes left.
"${game[@]}" --frames 2 >/dev/null 2>&1
python3 "$here/free-drawing/check_pages.py" "$data" --no-temporaries >"$out/check.txt" ||
    { echo "after a normal start:"; cat "$out/check.txt"; exit 1; }
echo "free-drawing-kill: ok ($runs kills; $(cat "$out/check.txt"))"
