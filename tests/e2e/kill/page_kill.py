"""Kills the real game while it saves, and checks what the next start finds.

Each round starts the game headless on a fresh page of free drawing, or on a
colouring picture, draws and saves (twice) through its scripted input, and is
killed (SIGKILL) either by the game itself at a chosen file step
(KIVVO_KILL_AT_FILE_STEP: an open, a write half-done, a flush, a close, a
rename) or from here at a moment of the script chosen at random (the game has
just answered a `print`, while its writer thread is wherever it is). Then the
game is started again, which mends the indexes, and its page popup is asked
for its tiles. After every round:
  - every page that was whole before the round is byte-identical;
  - the free drawing index lists exactly the pages whose picture is whole (of
    its size) and whose icon is a whole PNG, once each;
  - the popup shows its first tiles and, scrolled to its end, the newest
    one, which opens its picture (tiles come from the records only, so with
    the index right no tile is a ghost);
  - each colouring picture and icon on disk is whole;
  - no temporary file is left.
The seed fixes the rounds. Usage:
  page_kill.py GAME DATA_DIR KILLS [SEED]
Prints one line per round and a summary; exits 1 at the first fault."""
import hashlib, json, os, random, re, struct, subprocess, sys, zlib

W, H = 1322, 930
ENV = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
ENV.pop("DISPLAY", None)
ENV.pop("KIVVO_KILL_AT_FILE_STEP", None)
WINDOW = "1280x720"
COLOURING = {1: "cat", 2: "dog", 3: "fish"}  # IconButtonController/<ID> → page folder


def png_whole(path):
    """None when the file is a PNG whose chunks and image data are all there."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return "not a PNG"
    pos, idat, ihdr, ended = 8, b"", None, False
    while pos + 8 <= len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if len(body) != n or pos + 12 + n > len(data):
            return "cut inside a chunk"
        if zlib.crc32(kind + body) & 0xFFFFFFFF != struct.unpack(">I", data[pos + 8 + n:pos + 12 + n])[0]:
            return "bad CRC"
        if kind == b"IHDR":
            ihdr = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            ended = True
        pos += 12 + n
    if not ihdr or not ended:
        return "no IHDR or no IEND"
    w, h, depth, ctype = ihdr[:4]
    channels = {0: 1, 2: 3, 4: 2, 6: 4}.get(ctype)
    try:
        raw = zlib.decompress(idat)
    except zlib.error:
        return "image data does not inflate"
    if depth != 8 or not channels or len(raw) != h * (1 + w * channels):
        return "image data of the wrong size"
    return None


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])


def digest(path):
    return hashlib.sha256(open(path, "rb").read()).hexdigest() if os.path.exists(path) else None


def blank_folder(data):
    return os.path.join(data, "BlankPages", "0")


def whole_blank_pages(data):
    """IDs whose picture is of the page size and whose icon is a whole PNG."""
    ids, folder = set(), blank_folder(data)
    for name in os.listdir(folder) if os.path.isdir(folder) else []:
        m = re.fullmatch(r"BlankPage([1-9]\d*)\.png", name)
        if not m:
            continue
        icon = os.path.join(folder, "BlankPage%s.icon.png" % m.group(1))
        if os.path.getsize(os.path.join(folder, name)) == W * H * 4 and os.path.exists(icon) and not png_whole(icon):
            ids.add(int(m.group(1)))
    return ids


def index_ids(data):
    path = os.path.join(data, "JSON", "BlankPageDatas.json")
    if not os.path.exists(path):
        return []
    return [r["ID"] for r in json.load(open(path))["BlankPageDatas"]]


def snapshot(data):
    """Digest of every file of every whole page, free drawing and colouring."""
    files = {}
    for i in whole_blank_pages(data):
        for ext in (".png", ".icon.png"):
            p = os.path.join(blank_folder(data), "BlankPage%d%s" % (i, ext))
            files[p] = digest(p)
    for name in COLOURING.values():
        for f in ("user.png", "icon.png"):
            p = os.path.join(data, "pages", name, "0", f)
            if os.path.exists(p):
                files[p] = digest(p)
    return files


def temporaries(data):
    return [os.path.join(r, f) for r, _, fs in os.walk(data) for f in fs if re.search(r"\.tmp-\d+-\d+$", f)]


def start(game, data, scene, env=None, seed=0):
    return subprocess.Popen([game, "--headless", "--window", WINDOW, "--scene", scene, "--data-dir", data,
                             "--seed", str(seed), "--script", "-"],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=open(os.path.join(data, "..", "stderr.txt"), "a"),
                            env=env or ENV, text=True, bufsize=1)


def send(p, line):
    try:
        p.stdin.write(line + "\n")
        p.stdin.flush()
        return True
    except (BrokenPipeError, OSError):
        return False


def ask(p, name):
    if not send(p, "print @" + name):
        return None
    line = p.stdout.readline()
    return line.rstrip("\n")[len(name) + 3:] if line.startswith("@" + name + ": ") else None


def free_script(rng):
    """Draws a new page and saves it twice (the second save rewrites it), then leaves."""
    lines = ["wait-scene NormalColorDrawing 20", "wait 0.4"]
    for n in range(2):
        x0, y0 = rng.randrange(300, 600), rng.randrange(200, 500)
        lines += ["drag %d %d %d %d 0.2" % (x0, y0, x0 + rng.randrange(200, 500), y0 + rng.randrange(-150, 150)),
                  "tap @OnSave"] + ["wait 0.05"] * 24 + ["tap @OnClose"]
    return lines + ["tap @OnBack"] + ["wait 0.05"] * 16


def colouring_script(rng, page):
    lines = ["wait-scene MainMenuScene 20", "wait 0.5", "tap @ColoringBoard", "wait 1.6",
             "tap @IconButtonController/%d" % page, "wait-scene ColoringImage", "wait 0.6"]
    for n in range(2):
        lines += ["drag @Canvas %d %d 0.2" % (rng.randrange(-300, 300), rng.randrange(-200, 200)),
                  "tap @OnSave"] + ["wait 0.05"] * 44
        lines += ["key Escape", "wait 0.3"]  # closes the popup the save opened
    return lines + ["tap @OnBack"] + ["wait 0.05"] * 16


def run_round(game, data, rng, n):
    colouring = n % 3 == 2
    page = rng.choice(sorted(COLOURING)) if colouring else None
    script = colouring_script(rng, page) if colouring else free_script(rng)
    at_step = rng.random() < 0.5
    env = dict(ENV)
    where = ""
    if at_step:
        # The first save alone takes some 18 steps (picture, icon, index: six each).
        step = rng.randrange(1, 40)
        env["KIVVO_KILL_AT_FILE_STEP"] = str(step)
        where = "file step %d" % step
    p = start(game, data, "MainMenuScene" if colouring else "NormalColorDrawing", env, rng.randrange(1 << 30))
    # A moment after the scene is up: somewhere in the saves.
    first = 3 if not colouring else 8
    moment = rng.randrange(first, len(script))
    for i, line in enumerate(script):
        if not send(p, line):
            break
        if not at_step and i == moment:
            if ask(p, "Canvas") is None:
                break
            p.kill()
            where = "moment %d (%s)" % (i, line)
            break
    if p.poll() is None and at_step:
        try:
            p.stdin.close()
        except (BrokenPipeError, OSError):
            pass  # it died at its step meanwhile
    try:
        p.wait(timeout=120)
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait()
    killed = p.returncode == -9
    own = os.path.join(data, "pages", COLOURING[page], "0") if colouring else None
    return killed, ("colouring %s" % COLOURING[page] if colouring else "free drawing"), where, own


def check_restart(game, data, before, own):
    """Starts the game again and checks what it finds. Empty list: all is well."""
    faults = []
    p = start(game, data, "MainMenuScene")
    send(p, "wait-scene MainMenuScene 20")
    send(p, "wait 0.5")
    send(p, "tap @NormalDrawingBoard")
    send(p, "wait 1")
    # The game has started (and mended the index) once it answers.
    if ask(p, "OnNewCanvas") is None:
        faults.append("the page popup did not open")
    ids = index_ids(data)
    # The popup makes tiles only near its view: the first ones are asked for.
    tiles = {i: ask(p, "IBlankPageSelection/%d" % i) for i in ids[:4]}
    # The newest tile opens its picture: left at once, the page is saved again
    # byte for byte (a page that opened blank would be deleted instead).
    opened = None
    if ids and all(t and t.startswith("active") for t in tiles.values()):
        opened = ids[-1]
        files = [os.path.join(blank_folder(data), "BlankPage%d%s" % (opened, e)) for e in (".png", ".icon.png")]
        kept = [digest(f) for f in files]
        # The newest tile is the last: the list is dragged to its end first.
        for _ in range(min(40, len(ids) // 2 + 1)):
            send(p, "drag 640 560 640 160 0.1")
        send(p, "wait 0.8")
        tiles[opened] = ask(p, "IBlankPageSelection/%d" % opened)
        for line in ("tap @IBlankPageSelection/%d" % opened, "wait-scene NormalColorDrawing 10", "wait 0.6",
                     "tap @OnBack", "wait-scene MainMenuScene 10", "wait 0.3"):
            send(p, line)
    try:
        p.stdin.close()
    except (BrokenPipeError, OSError):
        pass
    p.wait(timeout=120)
    if p.returncode != 0:
        faults.append("the restart ended with %s" % p.returncode)
    if opened is not None:
        if opened not in index_ids(data):
            faults.append("page %d opened blank: leaving it deleted it" % opened)
        elif digest(files[0]) != kept[0]:
            faults.append("page %d did not open its picture: saved again, it changed" % opened)
    whole = whole_blank_pages(data)
    ids = index_ids(data)
    if len(ids) != len(set(ids)):
        faults.append("an ID is indexed twice: %s" % ids)
    if set(ids) != whole:
        faults.append("index %s, whole pages %s" % (sorted(ids), sorted(whole)))
    for i, answer in tiles.items():
        if not answer or not answer.startswith("active"):
            faults.append("no tile for page %d (%r)" % (i, answer))
    for path, old in before.items():
        # A colouring round rewrites its own picture: only the others must stay as they were.
        if digest(path) != old and not (own and path.startswith(own + os.sep)):
            faults.append("older page changed or gone: %s" % path)
    for name in COLOURING.values():
        folder = os.path.join(data, "pages", name, "0")
        picture, icon = os.path.join(folder, "user.png"), os.path.join(folder, "icon.png")
        if os.path.exists(picture):
            w, h = png_size(os.path.join(os.path.dirname(game), "assets", "pages", name + ".outline.png"))
            if os.path.getsize(picture) != w * h * 4:
                faults.append("colouring picture %s is not whole" % picture)
        if os.path.exists(icon) and png_whole(icon):
            faults.append("colouring icon %s: %s" % (icon, png_whole(icon)))
    left = temporaries(data)
    if left:
        faults.append("temporary files left: %s" % left)
    return faults, len(ids)


def main():
    game, data, kills = sys.argv[1], sys.argv[2], int(sys.argv[3])
    rng = random.Random(int(sys.argv[4]) if len(sys.argv) > 4 else 20270102)
    os.makedirs(data, exist_ok=True)
    done = rounds = 0
    while done < kills:
        rounds += 1
        if rounds > kills * 4:
            print("only %d kills in %d rounds" % (done, rounds))
            sys.exit(1)
        before = snapshot(data)
        killed, what, where, own = run_round(game, data, rng, rounds)
        faults, pages = check_restart(game, data, before, own)
        print("round %d: %s, %s at %s; %d pages indexed" % (rounds, what, "killed" if killed else "not killed",
                                                           where, pages), flush=True)
        if faults:
            print("\n".join("  " + f for f in faults))
            sys.exit(1)
        done += killed
    print("%d kills in %d rounds: older pages byte-identical, the index lists exactly the whole pages, "
          "their tiles shown and the newest opening its picture, no temporary file left" % (done, rounds))


if __name__ == "__main__":
    main()
