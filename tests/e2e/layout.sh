#!/usr/bin/env bash
# The layout at six screen shapes: one run per shape walks every scene and
# popup (home, the three page popups and drawing scenes with each kind of
# brush panel, the interstitial advert, the kid gallery, the gates, the
# parents' gallery, the parent screen, about us, the rating box, more games)
# and asks the layout check at each stop: every control a finger taps lies
# wholly on the screen, a tap at its centre reaches it, it is at least 130
# pixels across, and no edge of the art shows. Two shapes run at a time.
# Screenshots of each stop are kept with KEEP=1.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
assets=$(cd "$here/../../assets" && pwd)
out=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] && echo "kept $out" || rm -rf "$out"' EXIT
shapes="2048x1536 1920x1200 1920x1080 2340x1080 2400x1080 2560x1080"
[ -z "${KIVVO_E2E_QUICK:-}" ] || shapes=1920x1080
export build out here assets
walk() {
    python3 "$here/gallery/make_fixture.py" "$out/data-$1" "$assets" >/dev/null
    python3 "$here/layout/walk.py" "$build/kivvo" "$out" "$1" "$out/data-$1" >"$out/faults-$1.txt" 2>&1
}
export -f walk
status=0
printf '%s\n' $shapes | xargs -P 2 -I{} bash -c 'walk {}' || status=1
for shape in $shapes; do
    grep -v '^\[' "$out/faults-$shape.txt" || true
done
[ "$status" = 0 ] || { echo "layout: faults found (above)"; exit 1; }
echo "layout: ok"
