#!/usr/bin/env bash
# Scripted runs by object names: the playground drawn on and undone by names
# at two screen shapes, a script fed line by line through standard input that
# answers what print wrote, a missing object failing the run by its name, and
# the scene's load in the log.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
run() { env -u DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/kivvo" --headless --scene Playground "$@"; }

for shape in 1920x1080 2048x1536; do
    run --window "$shape" --script "$here/names/draw.txt" --screenshots "$out/$shape" --data-dir "$out/data-$shape" \
        >"$out/stdout-$shape.txt" 2>"$out/stderr-$shape.txt" \
        || { echo "the named run at $shape failed"; cat "$out/stderr-$shape.txt"; exit 1; }
    printf '@Undo: active, interactable\n@Alpha label: Alpha\n' | diff - "$out/stdout-$shape.txt" \
        || { echo "print wrote something else at $shape"; exit 1; }
    grep -q "Scene Playground loaded" "$out/data-$shape/kivvo.log" || { echo "no scene load in the log"; exit 1; }
done

python3 - "$out" "$here/playground" <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
from png_probe import read_png, mean, KINDS

out = sys.argv[1]
failures = []
teal = lambda r, g, b: g > r + 50 and b > r + 40  # crayon grain lightens it in places
for shape in ("1920x1080", "2048x1536"):
    w, h = map(int, shape.split("x"))
    drawn, undone = read_png(f"{out}/{shape}/drawn.png"), read_png(f"{out}/{shape}/undone.png")
    # The drag ran from the screen's centre 400 pixels to the left.
    for x in (w // 2 - 100, w // 2 - 200, w // 2 - 300):
        if not teal(*mean(drawn, x, h // 2)): failures.append(f"{shape} drawn.png at ({x}, {h // 2}): no teal stroke, rgb {mean(drawn, x, h // 2)}")
        if not KINDS["white"](*mean(undone, x, h // 2)): failures.append(f"{shape} undone.png at ({x}, {h // 2}): the stroke was not undone")
    if not KINDS["white"](*mean(drawn, w // 2 + 100, h // 2)): failures.append(f"{shape} drawn.png: paint right of the start")
if failures:
    print("\n".join(failures))
    sys.exit(1)
PY

# Standard input: the test reads what print wrote and answers; the clock waits between lines.
python3 - "$build/kivvo" "$out" <<'PY'
import os, subprocess, sys
kivvo, out = sys.argv[1], sys.argv[2]
env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
env.pop("DISPLAY", None)
with open(f"{out}/stdin-stderr.txt", "w") as err:
    p = subprocess.Popen([kivvo, "--headless", "--scene", "Playground", "--seed", "7", "--script", "-",
                          "--data-dir", f"{out}/data-stdin"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                         stderr=err, text=True)
    def ask(line):
        p.stdin.write(line + "\n")
        p.stdin.flush()
        return p.stdout.readline().rstrip("\n")
    p.stdin.write("wait-scene Playground\nwait 1\n")
    answer = ask("print @Undo")
    assert answer == "@Undo: active, not interactable", f"before drawing: {answer!r}"
    # Nothing to undo yet: draw a stroke, then ask again.
    p.stdin.write("tap @Red colour\ndrag @Canvas 300 100 0.3\nwait 0.1\n")
    answer = ask("print @Undo")
    assert answer == "@Undo: active, interactable", f"after a stroke: {answer!r}"
    p.stdin.close()
    rest = p.stdout.read()
    code = p.wait(timeout=60)
assert code == 0, f"exit code {code}: {open(f'{out}/stdin-stderr.txt').read()}"
assert rest == "", f"unexpected output {rest!r}"
log = open(f"{out}/data-stdin/kivvo.log").read()
assert "Random source seeded with 7" in log, "the seed is not in the log"
PY

printf 'wait 0.1\ntap @OnNoSuchButton\nshot never\n' > "$out/missing.txt"
if run --script "$out/missing.txt" --screenshots "$out/missing" --data-dir "$out/data-missing" 2>"$out/err.txt"; then
    echo "a tap on a missing object passed"; exit 1
fi
grep -q "missing.txt:2: there is no object named @OnNoSuchButton" "$out/err.txt" || { cat "$out/err.txt"; exit 1; }
test ! -e "$out/missing/never.png" || { echo "the run went on after the failing line"; exit 1; }
echo "names: ok"
