#!/usr/bin/env bash
# The game as a child starts it: a fresh data folder boots from the splash
# through the loading screen to the home room and writes both page indexes
# with their exact first text; a second run rewrites neither. Then a run fed
# through standard input plays the home room and the parental gate at three
# screen shapes, and its screenshots are checked.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
data="$out/fresh"

env -u DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/kivvo" --headless --frames 400 --data-dir "$data" \
    2>"$out/first.txt" || { echo "the first run failed"; tail -20 "$out/first.txt"; exit 1; }
for f in BlankPageDatas NeonPageDatas; do
    printf '{"BlankPageDatas":[]}' | cmp -s - "$data/JSON/$f.json" \
        || { echo "JSON/$f.json holds something else:"; cat "$data/JSON/$f.json"; exit 1; }
done
order=$(grep -o "Scene [A-Za-z]* loaded" "$data/kivvo.log" | tr '\n' ' ')
[ "$order" = "Scene Splash loaded Scene LoadingScene loaded Scene MainMenuScene loaded " ] \
    || { echo "scenes loaded in this order: $order"; exit 1; }
before=$(stat -c '%i %Y %s' "$data/JSON/BlankPageDatas.json" "$data/JSON/NeonPageDatas.json")
touch -d '2 hours ago' "$data/JSON/BlankPageDatas.json" "$data/JSON/NeonPageDatas.json"
before=$(stat -c '%i %Y %s' "$data/JSON/BlankPageDatas.json" "$data/JSON/NeonPageDatas.json")
env -u DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/kivvo" --headless --frames 400 --data-dir "$data" \
    2>"$out/second.txt" || { echo "the second run failed"; tail -20 "$out/second.txt"; exit 1; }
after=$(stat -c '%i %Y %s' "$data/JSON/BlankPageDatas.json" "$data/JSON/NeonPageDatas.json")
[ "$before" = "$after" ] || { echo "the second run rewrote an index: $before / $after"; exit 1; }

python3 "$here/home/play.py" "$build/kivvo" "$out" 1920x1080
# KIVVO_E2E_QUICK=1 (the sanitizer run): the other shapes are left out.
others="2340x1080 2048x1536"
[ -z "${KIVVO_E2E_QUICK:-}" ] || others=
for shape in $others; do
    python3 "$here/home/play.py" "$build/kivvo" "$out" "$shape" short
done
# After passing, the room fades to the parent section.
grep -q "Scene ParentalScene loaded" "$out/stderr-1920x1080.txt" \
    || { echo "passing the gate did not open the parent section"; exit 1; }

python3 - "$out/1920x1080" "$here/playground" <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
from png_probe import read_png

shots = sys.argv[1]
img = {n: read_png(f"{shots}/{n}.png") for n in ("home", "gate", "gate-half", "home-again")}

def brightness(im, x0, y0, x1, y1, step=4):
    w, h, bpp, rows = im
    total = n = 0
    for y in range(y0, y1, step):
        for x in range(x0, x1, step):
            total += sum(rows[y][x * bpp:x * bpp + 3])
            n += 1
    return total / n

def highlighted(im, x0, y0, x1, y1):
    w, h, bpp, rows = im
    n = 0
    for y in range(y0, y1, 2):
        for x in range(x0, x1, 2):
            r, g, b = rows[y][x * bpp:x * bpp + 3]
            n += r > 220 and g > 190 and b < 90
    return n

# The room's right edge (the door and the wall) is dimmed behind the gate and clear again after it.
edge = (1560, 200, 1910, 900)
lit, dim, back = (brightness(img[n], *edge) for n in ("home", "gate", "home-again"))
assert dim < lit * 0.8, f"the gate does not cover the room: {dim:.0f} vs {lit:.0f}"
assert abs(back - lit) < lit * 0.05, f"the room did not come back: {back:.0f} vs {lit:.0f}"
# The challenge line: the matched words turn yellow.
line = (600, 330, 1320, 480)
fresh, half = highlighted(img["gate"], *line), highlighted(img["gate-half"], *line)
assert half > fresh + 300, f"no words coloured after two correct keys ({fresh} -> {half} yellow pixels)"
print("home: ok")
PY
