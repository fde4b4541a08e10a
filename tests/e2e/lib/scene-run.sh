# Sourced by the scene scripts after `build` and `scene` are set: a temporary
# output folder (kept with KEEP=1), the screen shapes to play at (the usual
# one only with KIVVO_E2E_QUICK=1, the sanitizer run), and
# `run SHAPE SCRIPT DATA`, which plays tests/e2e/$scene/SCRIPT headless at
# SHAPE on the data folder DATA, appending what it prints to stdout-SHAPE.txt.
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$out"' EXIT
run() {
    local shape=$1 script=$2 data=$3
    env -u DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/kivvo" --headless --window "$shape" \
        --script "$here/$scene/$script" --screenshots "$out/$shape" --data-dir "$data" \
        >>"$out/stdout-$shape.txt" 2>"$out/stderr.txt" \
        || { echo "the $script run at $shape failed"; tail -20 "$out/stderr.txt"; exit 1; }
}
shapes="1920x1080 2340x1080 2048x1536"
[ -z "${KIVVO_E2E_QUICK:-}" ] || shapes=1920x1080
