#!/usr/bin/env bash
# Adverts end to end: the house banner shows at the bottom of the home room;
# in the advert playground the third exit brings an interstitial over
# everything, and its close button takes it away and sets the exit count back
# to 0.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

run() { env -u DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/kivvo" --headless --window 960x540 "$@"; }

run --data-dir "$out/home-data" --script "$here/scripted/adverts-home.txt" --screenshots "$out/shots" \
    >/dev/null 2>"$out/home-err.txt" || { echo "the run to the home room failed"; cat "$out/home-err.txt"; exit 1; }

run --scene NormalColorDrawing --data-dir "$out/drawing-data" --script "$here/scripted/adverts-drawing.txt" \
    --screenshots "$out/drawing" >/dev/null 2>"$out/drawing-err.txt" \
    || { echo "the run through the drawing scene failed"; cat "$out/drawing-err.txt"; exit 1; }
[ "$(grep -c "Showing the interstitial ad" "$out/drawing-err.txt")" = 1 ] || { echo "not one interstitial on the third exit"; exit 1; }

run --scene AdsPlayground --data-dir "$out/data" --script "$here/scripted/adverts.txt" --screenshots "$out/shots" \
    >"$out/printed.txt" 2>"$out/err.txt" || { echo "the scripted run failed"; cat "$out/err.txt"; exit 1; }

expected='@m_AdCounterText: Drawing-scene exits: 0
@m_AdCounterText: Drawing-scene exits: 2
@m_AdCounterText: Drawing-scene exits: 3
@m_AdCounterText: Drawing-scene exits: 0'
[ "$(cat "$out/printed.txt")" = "$expected" ] || { echo "the exit count went:"; cat "$out/printed.txt"; exit 1; }
grep -q "Showing the interstitial ad" "$out/err.txt" || { echo "no interstitial was shown"; exit 1; }

python3 - "$out/shots" "$here/playground" <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
from png_probe import read_png, mean

shots = {n: read_png(sys.argv[1] + "/" + n + ".png") for n in ("home", "banner", "interstitial", "closed")}
shots["drawing-interstitial"] = read_png(sys.argv[1] + "/../drawing/interstitial.png")
shots["drawing-closed"] = read_png(sys.argv[1] + "/../drawing/closed.png")
blue = lambda c: c[0] < 120 and c[2] > c[0] + 60  # the banner's deep blue
green = lambda c: c[1] > c[0] + 50 and c[1] > c[2] + 50
banner_at, play_now_at = (360, 518), (480, 470)   # on the banner; the interstitial's "Play now" button
for name, banner, play_now in (("home", True, False), ("banner", True, False), ("interstitial", False, True), ("closed", True, False),
                                ("drawing-interstitial", False, True), ("drawing-closed", True, False)):
    img = shots[name]
    b, p = mean(img, *banner_at, 3), mean(img, *play_now_at, 3)
    assert blue(b) == banner, f"{name}: banner pixel {b} (banner expected: {banner})"
    assert green(p) == play_now, f"{name}: pixel {p} under the interstitial's button (shown expected: {play_now})"
print("adverts: ok")
PY
