#!/usr/bin/env bash
# A drawing replayed end to end: a new free drawing (glitter, rainbow, crayon
# undone and redone, stamp) is saved and its popup tile plays it; in the kid
# gallery its picture, full screen, shows the play button; the replay is shot
# half way and at its end (the end must match the saved picture); in the
# parents' gallery, behind the gate, it is saved as an animated PNG into a
# temporary Pictures folder, whose frames are checked, then shared: the mail
# program (a stand-in on the PATH that keeps its arguments) gets the same
# animation as its attachment. The gallery shuffles its pictures with the
# run's seed: seeds are tried until the drawing hangs in view in both
# galleries. A neon page, on a data folder of its own, replays on its tile
# with the neon board's glow.
set -euo pipefail
build=$1
scene=replay
source "$(dirname "$0")/lib/scene-run.sh"
for shape in $shapes; do
    run "$shape" draw.txt "$out/data-$shape"
    # Shown after the save, and again once the tile's replay has ended.
    [ "$(grep -cx '@IBlankPageSelection/1/OnPlayReplay: active, interactable' "$out/stdout-$shape.txt")" = 2 ] \
        || { echo "the saved page's tile has no play button at $shape"; cat "$out/stdout-$shape.txt"; exit 1; }
    [ -s "$out/data-$shape/BlankPages/0/BlankPage1.strokes" ] || { echo "no strokes file at $shape"; exit 1; }
    run "$shape" neon.txt "$out/neon-$shape"
    grep -qx '@INeonPageSelection/1/OnPlayReplay: active, interactable' "$out/stdout-$shape.txt" \
        || { echo "the neon page's tile has no play button at $shape"; cat "$out/stdout-$shape.txt"; exit 1; }
done
# The mail program the share sheet starts: it keeps its arguments, one a line.
mkdir -p "$out/mail"
cat >"$out/mail/xdg-email" <<'SH'
#!/bin/sh
printf '%s\n' "$@" >"$(dirname "$0")/args.txt"
SH
chmod +x "$out/mail/xdg-email"

/usr/bin/python3 - "$build/kivvo" "$out" "$here/playground" "$shapes" <<'PY'
import os, shutil, subprocess, sys
kivvo, out, probe, shapes = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4].split()
sys.path.insert(0, probe)
from png_probe import read_png, mean

WORDS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]
N = 19  # one drawing and the eighteen colouring pages
IN_VIEW = range(N - 1, N - 9, -1)  # frames that exist once the rows have swept to their right ends


def attempt(shape, seed):
    data = f"{out}/data-{shape}-{seed}"
    shutil.copytree(f"{out}/data-{shape}", data)
    pictures = f"{out}/pictures-{shape}-{seed}"
    shots = f"{out}/{shape}"
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", XDG_PICTURES_DIR=pictures,
               PATH=f"{out}/mail:" + os.environ.get("PATH", ""))
    env.pop("DISPLAY", None)
    err = open(f"{out}/stderr-{shape}-{seed}.txt", "w")
    p = subprocess.Popen([kivvo, "--headless", "--window", shape, "--seed", str(seed), "--script", "-",
                          "--screenshots", shots, "--data-dir", data],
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

    def finish():
        p.stdin.close()
        p.stdout.read()
        code = p.wait(timeout=120)
        err.close()
        assert code == 0, f"{shape}: exit {code}: {open(f'{out}/stderr-{shape}-{seed}.txt').read()[-2000:]}"

    send("wait-scene MainMenuScene 20", "wait 1", "tap @Door", "wait 8")
    found = None
    for i in IN_VIEW:
        send(f"tap @KidFrame/{i}/KivvoDrawing/OnImageClick", "wait 0.5")
        if ask("OnPlayReplay").startswith("active"):
            found = i
            break
        send("key Escape", "wait 0.3")
    if found is None:
        finish()
        return None
    # 5 s of drawing: played at its own pace; half way, then past its end.
    send("shot viewer-before", "tap @OnPlayReplay", "wait 2.5", "shot replay-mid")
    assert ask("OnStopReplay").startswith("active"), f"{shape}: no stop area while replaying"
    send("wait 6", "shot replay-end")
    assert ask("OnPlayReplay").startswith("active"), f"{shape}: the play button is not back after the end"
    # Played again and stopped by a tap on the picture.
    send("tap @OnPlayReplay", "wait 1", "tap @OnStopReplay", "wait 0.2", "shot replay-stopped")
    assert ask("OnPlayReplay").startswith("active")
    send("key Escape", "wait 0.3", "tap @OnParentsArtGallery", "wait 0.5")
    challenge = ask("m_RandomNumberText")
    digits = [WORDS.index(w.strip().lower()) for w in challenge.replace(",", " ").split() if w.strip().lower() in WORDS]
    send(*[f"tap @OnNumberButtonClicked/{d}" for d in digits])
    send("wait-scene ParentsArtGallery 10", "wait 1")
    chosen = next((i for i in IN_VIEW if ask(f"ParentFrame/{i}/Buttons/OnSaveReplay").startswith("active")), None)
    if chosen is None:
        finish()
        return None
    # The animation is made over the next frames, the indicator up meanwhile.
    send("shot parents", f"tap @ParentFrame/{chosen}/Buttons/OnSaveReplay", "wait 0.03", "shot parents-making")
    for _ in range(60):
        send("wait 0.2")
        if ask("MessageBox/OK").startswith("active"):
            break
    send("wait 1")  # the box grows in before its button answers
    told = ask("MessageBox/OK/MessageText")
    assert "Saved to" in told and "ArtGallery" in told, f"{shape}: the parent was told {told!r}"
    # Shared: the animation is written, then handed to the mail program.
    args_file = f"{out}/mail/args.txt"
    if os.path.exists(args_file):
        os.remove(args_file)
    send("tap @MessageBox/OK/OK", "wait 0.5", f"tap @ParentFrame/{chosen}/Buttons/OnShareImage")
    for _ in range(60):
        send("wait 0.2")
        ask("MessageBox/OK")  # the game has run those frames
        if os.path.exists(args_file):
            break
    assert os.path.exists(args_file), f"{shape}: the mail program was never started"
    args = open(args_file).read().split("\n")
    attached = args[args.index("--attach") + 1]
    finish()
    return data, pictures, attached


for shape in shapes:
    result = None
    for seed in (5, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24):
        result = attempt(shape, seed)
        if result:
            break
    assert result, f"{shape}: the drawing never hung in view"
    data, pictures, attached = result
    w, h = map(int, shape.split("x"))
    mid, end, drawn = (read_png(f"{out}/{shape}/{s}.png") for s in ("replay-mid", "replay-end", "drawn"))
    # The viewer dims the room: its bottom edge is dark purple in every shot.
    for name, img in (("replay-mid", mid), ("replay-end", end)):
        r, g, b = mean(img, w // 2, h - 20)
        assert r < 90 and g < 90, f"{shape}: {name} is not the viewer: {(r, g, b)}"
    # Mid-replay shows less paint than the end: count non-white samples over the picture.
    def painted(img):
        n = 0
        for y in range(h // 4, 3 * h // 4, 12):
            for x in range(w // 4, 3 * w // 4, 12):
                px = mean(img, x, y, r=1)
                n += min(px) < 200 and max(px) - min(px) > 40
        return n
    assert painted(mid) < painted(end), f"{shape}: mid {painted(mid)} vs end {painted(end)} painted samples"

    saved = os.listdir(f"{pictures}/ArtGallery")
    assert saved == ["KivvoDrawing drawn.png"], f"{shape}: saved {saved}"
    log = open(f"{data}/kivvo.log").read()
    assert f"True {pictures}/ArtGallery/KivvoDrawing drawn.png" in log, f"{shape}: no save line"
    from PIL import Image
    anim = Image.open(f"{pictures}/ArtGallery/KivvoDrawing drawn.png")
    # 48 frames after a still picture of their own (what viewers that do not
    # animate show): the finished picture.
    assert getattr(anim, "is_animated", False) and anim.info.get("default_image") and anim.n_frames == 49, \
        f"{shape}: {anim.n_frames} frames, {anim.info}"
    assert anim.size == (661, 465), f"{shape}: animation size {anim.size}"
    cover = anim.convert("RGBA")
    anim.seek(1)
    first = anim.convert("RGBA")
    anim.seek(anim.n_frames - 1)
    last = anim.convert("RGBA")
    assert cover.tobytes() == last.tobytes(), f"{shape}: the still picture is not the finished one"
    # The last frame is the saved picture at half size (raw ARGB rows bottom-up).
    raw = open(f"{data}/BlankPages/0/BlankPage1.png", "rb").read()
    assert len(raw) == 1322 * 930 * 4
    # Sampled every 5 pixels; scaling blends stroke edges, so a few samples differ more.
    diffs, blank = [], 0
    for y in range(0, 465, 5):
        for x in range(0, 661, 5):
            o = ((929 - 2 * y) * 1322 + 2 * x) * 4
            got = last.getpixel((x, y))[:3]
            diffs.append(max(abs(a - b) for a, b in zip(raw[o + 1:o + 4], got)))
            blank += first.getpixel((x, y))[:3] == (255, 255, 255)
    mean_diff = sum(diffs) / len(diffs)
    assert mean_diff < 3 and sum(d > 60 for d in diffs) < 0.02 * len(diffs), \
        f"{shape}: last frame differs from the saved picture (mean {mean_diff:.2f})"
    assert blank > 0.9 * len(diffs), f"{shape}: the first frame is not the page as it began"
    diff = mean_diff
    # What was shared is that animation itself, kept in the data folder.
    assert attached == f"{data}/Shared/BlankPages-0-BlankPage1.png", f"{shape}: shared {attached}"
    assert open(attached, "rb").read() == open(f"{pictures}/ArtGallery/KivvoDrawing drawn.png", "rb").read(), \
        f"{shape}: the shared file is not the saved animation"
    # The neon tile glows at the end of its replay: over the popup's middle,
    # pixels around the lines are lighter than on the plain icon before it,
    # and none is darker (the same picture, light added).
    before, neon_end = (read_png(f"{out}/{shape}/{s}.png") for s in ("neon-tile-before", "neon-tile-end"))
    lighter = darker = 0
    for y in range(h // 5, 3 * h // 5, 2):
        for x in range(w // 4, 3 * w // 4, 2):
            d = sum(mean(neon_end, x, y, r=1)) - sum(mean(before, x, y, r=1))
            lighter += d > 8
            darker += d < -8
    assert lighter > 200 and darker * 20 < lighter, f"{shape}: the neon replay does not glow ({lighter} lighter, {darker} darker)"
    print(f"{shape}: ok, last frame within {diff:.2f} on average")
print("replay: ok")
PY
