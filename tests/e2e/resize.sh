#!/usr/bin/env bash
# A running game in a real window (Xvfb) changes shape between 1920 x 1080,
# 2340 x 1080 and 2048 x 1536 on the home screen, in the kid gallery, in a
# page popup, in the three drawing scenes (their controls re-arranged for each
# shape class, with a brush chosen), in the parents' gallery and on the parent
# screen; every scene lays itself out again and passes the layout check after
# each change. KIVVO_E2E_QUICK stops after the free drawing scene. Screenshots are
# kept with KEEP=1.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
assets=$(cd "$here/../../assets" && pwd)
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (see scripts/packages.txt)"; exit 1; }
out=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] && echo "kept $out" || rm -rf "$out"' EXIT
python3 "$here/gallery/make_fixture.py" "$out/data" "$assets" >/dev/null
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" timeout 600 xvfb-run -a -s "-screen 0 2560x1600x24" \
    python3 "$here/layout/resize.py" "$build/kivvo" "$out" "$out/data" \
    || { echo "resize: faults found (above)"; exit 1; }
echo "resize: ok"
