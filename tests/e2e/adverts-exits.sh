#!/usr/bin/env bash
# Ten exits from free drawing with adverts on, closing each advert as it
# comes: the interstitial comes on the third exit after each close (exits 3,
# 6 and 9), whatever scene hears the close. After every exit the run asks
# whether the room's drawing board takes a tap: an interstitial over the
# room covers it, and is then closed with its close button.
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

python3 - "$build/kivvo" "$out" <<'PY'
import os, subprocess, sys
kivvo, out = sys.argv[1], sys.argv[2]
env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
env.pop("DISPLAY", None)
with open(f"{out}/stderr.txt", "w") as err:
    p = subprocess.Popen([kivvo, "--headless", "--window", "960x540", "--scene", "MainMenuScene", "--script", "-",
                          "--data-dir", f"{out}/data"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                         stderr=err, text=True, env=env)
    def send(*lines):
        p.stdin.write("".join(line + "\n" for line in lines))
        p.stdin.flush()
    def ask(line):
        send(line)
        answer = p.stdout.readline().rstrip("\n")
        assert answer, f"no answer to {line!r}: {open(f'{out}/stderr.txt').read()[-2000:]}"
        return answer
    send("wait-scene MainMenuScene", "wait 1.5")
    adverts = []
    for exit_number in range(1, 11):
        send("tap @NormalDrawingBoard", "wait 0.8", "tap @OnNewCanvas", "wait-scene NormalColorDrawing", "wait 0.6",
             "tap @OnBack", "wait-scene MainMenuScene", "wait 1.5")
        board = ask("print @NormalDrawingBoard")
        if board == "@NormalDrawingBoard: active, not interactable":
            adverts.append(exit_number)
            send("tap @OnInterstitialClosed", "wait 1.5")
            board = ask("print @NormalDrawingBoard")
        assert board == "@NormalDrawingBoard: active, interactable", f"after exit {exit_number}: {board!r}"
    p.stdin.close()
    code = p.wait(timeout=120)
assert code == 0, f"exit code {code}: {open(f'{out}/stderr.txt').read()[-2000:]}"
assert adverts == [3, 6, 9], f"adverts on exits {adverts}"
log = open(f"{out}/data/kivvo.log").read()
assert log.count("Showing the interstitial ad") == 3, f"{log.count('Showing the interstitial ad')} adverts shown"
print("adverts-exits: ok")
PY
