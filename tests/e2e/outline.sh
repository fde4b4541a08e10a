#!/usr/bin/env bash
# The colouring page as drawn on the screen matches the page's outline
# picture (pixels of the page area), with the software renderer of headless
# runs and with OpenGL in a window under Xvfb, at two screen shapes.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
assets=$(cd "$here/../../assets" && pwd)
for tool in xvfb-run python3; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (see scripts/packages.txt)"; exit 1; }
done
out=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] && echo "kept $out" || rm -rf "$out"' EXIT
compare() {  # LABEL: the run's printed rectangle and its screenshot against the cat's outline
    local rect
    rect=$(sed -n 's/^@Canvas\/Outline: //p' "$out/$1.txt")
    [ -n "$rect" ] || { echo "$1: the run did not print the page's rectangle"; cat "$out/$1.err"; exit 1; }
    # shellcheck disable=SC2086
    python3 "$here/outline/compare.py" "$out/$1/page.png" "$assets/pages/cat.outline.png" $rect "$1" "$here/playground"
}
for shape in 2340x1080 2048x1536; do
    env -u DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/kivvo" --headless --window "$shape" \
        --scene ColoringImage --script "$here/outline/page.txt" --screenshots "$out/software-$shape" \
        --data-dir "$out/data-software-$shape" >"$out/software-$shape.txt" 2>"$out/software-$shape.err" \
        || { echo "the software run at $shape failed"; tail -5 "$out/software-$shape.err"; exit 1; }
    compare "software-$shape"
done
# A window of 1920 x 1080 on an X server of that size; OpenGL through Mesa.
# Mesa's driver is unloaded before a sanitizer build's leak report, so its
# own allocations cannot be told apart there: no leak check for this run
# (the software runs above keep theirs).
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=opengl timeout 300 \
    xvfb-run -a -s "-screen 0 1920x1080x24" "$build/kivvo" --window 1920x1080 --scene ColoringImage \
    --script "$here/outline/page.txt" --screenshots "$out/opengl" --data-dir "$out/data-opengl" \
    >"$out/opengl.txt" 2>"$out/opengl.err" || { echo "the OpenGL run failed"; tail -5 "$out/opengl.err"; exit 1; }
grep -q "Renderer 'opengl'" "$out/opengl.err" || { echo "the window did not get OpenGL:"; grep Renderer "$out/opengl.err"; exit 1; }
compare opengl
echo "outline: ok"
