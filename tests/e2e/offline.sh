#!/usr/bin/env bash
# Offline by construction: under the test configuration (KIVVO_CONFIG, set for
# every test) a game run inside a loopback-only network namespace goes through
# the home room, a drawing, the parental gate, the parent screen, more games
# (no connection: its notice) and a link of the about-us pages, and every
# address it connects or sends to, and every name it looks up, is this
# machine's. Where no namespace can be made, the record of the run's
# connections is still checked.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${KIVVO_NETNS:-}" ]; then
    exec bash "$here/../../scripts/offline.sh" bash "$0" "$@"
fi
[ -n "${KIVVO_CONFIG:-}" ] || { echo "no test configuration: KIVVO_CONFIG is not set"; exit 1; }
if [ "$KIVVO_NETNS" = loopback-only ]; then
    links=$(ip -o link show | awk -F': ' '{print $2}' | tr '\n' ' ')
    [ "$links" = "lo " ] || { echo "the namespace has more than loopback: $links"; exit 1; }
fi
out=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$out"' EXIT

python3 - "$build" "$out" "$here/parent" <<'PY'
import os, re, subprocess, sys
build, out, lib = sys.argv[1:4]
sys.path.insert(0, lib)
from play import Run

watch = f"{out}/net.txt"
env = {"LD_PRELOAD": f"{build}/kivvo-netwatch.so", "KIVVO_NETWATCH_LOG": watch,
       # A sanitizer build: the watcher is preloaded ahead of the sanitizer's runtime.
       "ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"}
data = f"{out}/data"
run = Run(f"{build}/kivvo", out, "1280x720", data, extra_env=env)
run.send("wait-scene MainMenuScene 20", "wait 0.5", "tap @NormalDrawingBoard", "wait 0.8", "tap @OnNewCanvas",
         "wait-scene NormalColorDrawing", "wait 0.6", "tap @Brush/Standard", "drag @Canvas -300 100 0.3",
         "tap @OnSave", "wait 2.4", "tap @OnClose", "wait 0.3", "tap @OnBack", "wait-scene MainMenuScene 10")
run.enter_parent_screen()
run.send("tap @OnMoreGamesClicked", "wait 2")
assert run.ask("MessageBox/OK").startswith("active"), "more games without a connection shows no notice"
run.send("tap @MessageBox/OK/OK", "wait 0.5", "tap @OnAboutUs", "wait 0.5",
         "drag @HorizontalScrollSnap -450 0 0.25", "wait 0.6", "drag @HorizontalScrollSnap -450 0 0.25", "wait 0.6",
         "tap @OnYTButtonClicked/6", "wait 0.2")
log = run.finish()

seen = open(watch).read().splitlines() if os.path.exists(watch) else []
assert seen[:1] == ["watching kivvo"], f"the watcher was not loaded into the game: {seen[:3]}"
seen = seen[1:]
local = re.compile(r"^(connect|sendto) (127\.\d+\.\d+\.\d+|\[::1\]|\[::ffff:127\.\d+\.\d+\.\d+\]):\d+$|^lookup (127\.0\.0\.1|localhost|::1)$")
outside = [l for l in seen if not local.match(l)]
assert not outside, "the run reached for other addresses:\n" + "\n".join(sorted(set(outside)))
for line in ("Scene NormalColorDrawing loaded", "Scene ParentalScene loaded", "Link opened: http://127.0.0.1"):
    assert line in log, f"the log lacks {line!r}"
print(f"offline: {len(seen)} network calls, all to this machine")

# The watcher sees what a program reaches for (here one connection refused).
probe = f"{out}/probe.txt"
code = "import socket\ntry: socket.create_connection(('127.0.0.1', 9), 1)\nexcept OSError: pass"
subprocess.run([sys.executable, "-c", code], env=dict(os.environ, KIVVO_NETWATCH_LOG=probe,
               LD_PRELOAD=env["LD_PRELOAD"]), check=True)
lines = open(probe).read().splitlines()
assert "connect 127.0.0.1:9" in lines, f"the watcher missed a connection: {lines}"
PY
echo "offline: namespace $KIVVO_NETNS"
