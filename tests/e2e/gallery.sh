#!/usr/bin/env bash
# The art galleries end to end, fed line by line through standard input:
# saved pictures of all three kinds copied in, home → gallery door → rows
# filled → a picture full screen → back key → parents' button → the gate
# answered from its printed challenge → parents' gallery → one picture saved
# into a temporary Pictures folder (the box says where) → one drawing deleted (index and files) →
# back home. Screenshots at three screen shapes, checked for pixels.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
assets=$(cd "$here/../../assets" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

python3 - "$build/kivvo" "$out" "$here/gallery/make_fixture.py" "$assets" "$here/playground" <<'PY'
import json, os, subprocess, sys
kivvo, out, fixture, assets, probe = sys.argv[1:6]
sys.path.insert(0, probe)
from png_probe import read_png, mean

WORDS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]

def run(shape):
    data, pictures = f"{out}/data-{shape}", f"{out}/pictures-{shape}"
    subprocess.check_call([sys.executable, fixture, data, assets])
    # No user-dirs.dirs in the configuration folder: the variable names the Pictures folder.
    os.makedirs(f"{out}/config-{shape}")
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", XDG_PICTURES_DIR=pictures,
               XDG_CONFIG_HOME=f"{out}/config-{shape}")
    env.pop("DISPLAY", None)
    err = open(f"{out}/stderr-{shape}.txt", "w")
    p = subprocess.Popen([kivvo, "--headless", "--window", shape, "--seed", "5", "--script", "-",
                          "--screenshots", f"{out}/{shape}", "--data-dir", data],
                         stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=err, text=True, env=env)
    def send(*lines):
        for line in lines:
            p.stdin.write(line + "\n")
        p.stdin.flush()
    def ask(name):
        send(f"print @{name}")
        line = p.stdout.readline().rstrip("\n")
        assert line.startswith(f"@{name}: "), f"{shape}: print {name} answered {line!r}"
        return line[len(name) + 3:]

    send("wait-scene MainMenuScene 20", "wait 1", "tap @Door", "wait 8", "shot rows")
    # 4 free + 3 neon drawings + 18 colouring pages; the rows end their sweep at
    # their right ends, where the last pictures hang.
    n = 25
    assert ask(f"KidFrame/{n - 1}").startswith("active"), "the rows were not filled"
    send(f"tap @KidFrame/{n - 1}/KivvoDrawing/OnImageClick", "wait 0.5", "shot viewer", "key Escape", "wait 0.3",
         "shot closed", "tap @OnParentsArtGallery", "wait 0.5")
    challenge = ask("m_RandomNumberText")
    digits = [WORDS.index(w.strip().lower()) for w in challenge.replace(",", " ").split() if w.strip().lower() in WORDS]
    assert len(digits) in (3, 4), f"{shape}: challenge {challenge!r}"
    send(*[f"tap @OnNumberButtonClicked/{d}" for d in digits])
    send("wait-scene ParentsArtGallery 10", "wait 1", "shot parents")

    # A drawing among the frames in view (their delete button is shown).
    chosen = next((i for i in range(n - 1, n - 9, -1)
                   if ask(f"ParentFrame/{i}/Buttons/OnDelete").startswith("active")), None)
    assert chosen is not None, f"{shape}: no drawing in view"
    send(f"tap @ParentFrame/{chosen}/Buttons/OnDownloadImage", "wait 1.5", "shot saved")
    told = ask("MessageBox/OK/MessageText")
    assert told == f"Saved to pictures-{shape}/ArtGallery", f"{shape}: the save box says {told!r}"
    send("tap @MessageBox/OK/OK", "wait 0.5",
         f"tap @ParentFrame/{chosen}/Buttons/OnDelete", "wait 1", "shot asked")
    # Delete asks first; the drawing goes only on OK.
    assert ask("MessageBox/OKCancel").startswith("active"), f"{shape}: delete did not ask first"
    assert ask(f"ParentFrame/{chosen}").startswith("active"), f"{shape}: deleted before the answer"
    send("tap @MessageBox/OKCancel/OK", "wait 0.5", "shot deleted")
    assert ask(f"ParentFrame/{chosen - 1 if chosen > 0 else chosen + 1}").startswith("active")
    send("tap @OnBack", "wait-scene MainMenuScene 10", "wait 0.5", "shot home")
    p.stdin.close()
    rest = p.stdout.read()
    code = p.wait(timeout=120)
    err.close()
    assert code == 0, f"{shape}: exit {code}: {open(f'{out}/stderr-{shape}.txt').read()[-2000:]}"

    saved = os.listdir(f"{pictures}/ArtGallery")
    assert saved == ["KivvoDrawing.png"], f"{shape}: saved {saved}"
    log = open(f"{data}/kivvo.log").read()
    assert "True " + f"{pictures}/ArtGallery/KivvoDrawing.png" in log, f"{shape}: no save line"
    kinds = []
    for index in ("BlankPageDatas.json", "NeonPageDatas.json"):
        kinds.append(len(json.load(open(f"{data}/JSON/{index}"))["BlankPageDatas"]))
    assert sum(kinds) == 6 and kinds in ([3, 3], [4, 2]), f"{shape}: records left {kinds}"
    icons = sum(f.endswith(".icon.png") for d in ("BlankPages/0", "NeonPages/0") for f in os.listdir(f"{data}/{d}"))
    assert icons == 6, f"{shape}: {icons} icons left"

    w, h = map(int, shape.split("x"))
    rows, viewer, closed = (read_png(f"{out}/{shape}/{s}.png") for s in ("rows", "viewer", "closed"))
    # The gallery's floor is lavender; the viewer dims it to a dark purple.
    r, g, b = mean(rows, w // 2, h - 20)
    assert b > 220 and r > 180 and b > g, f"{shape}: rows.png bottom is not the gallery floor: {(r, g, b)}"
    r, g, b = mean(viewer, w // 2, h - 20)
    assert r < 90 and g < 90, f"{shape}: viewer.png is not dimmed: {(r, g, b)}"
    r, g, b = mean(closed, w // 2, h - 20)
    assert r > 180, f"{shape}: closed.png still dimmed: {(r, g, b)}"

# KIVVO_E2E_QUICK=1 (the sanitizer run): the usual shape only.
quick = bool(os.environ.get("KIVVO_E2E_QUICK"))
for shape in ("1920x1080",) if quick else ("1920x1080", "2048x1536", "2340x1080"):
    run(shape)
print("gallery: ok")
PY
