"""Walks every scene and popup at one screen shape in one run, fed through
standard input, and asks the layout check at each stop; takes a screenshot
of each. Prints the faults found and exits 1 when there are any.
Usage: walk.py KIVVO OUT WxH DATA"""
import os, re, subprocess, sys

kivvo, out, shape, data = sys.argv[1:5]
MIN = 130  # pixels: about 9 mm on a 6.5-inch 2340 x 1080 phone
# Adverts come in the ad network's standard sizes (a 728 x 90 banner).
EXEMPT = ["OnBannerClicked"]
# Art no control may stand on, and backing panels that must hold a control.
DECORATIONS = ["Bunting"]
PANELS = ["ColorPalletBG", "TabletColorPalletBG"]
WORDS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]
env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", XDG_PICTURES_DIR=f"{out}/pictures-{shape}")
env.pop("DISPLAY", None)
err = open(f"{out}/stderr-{shape}.txt", "w")
p = subprocess.Popen([kivvo, "--headless", "--window", shape, "--seed", "7", "--script", "-", "--data-dir", data,
                      "--screenshots", f"{out}/{shape}"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                     stderr=err, text=True)
faults = []


def send(*lines):
    p.stdin.write("".join(line + "\n" for line in lines))
    p.stdin.flush()


def read_line():
    line = p.stdout.readline()
    if not line:
        err.flush()
        sys.exit(f"{shape}: the run ended early:\n" + open(f"{out}/stderr-{shape}.txt").read()[-2000:])
    return line.rstrip("\n")


def ask(name):
    send(f"print @{name}")
    line = read_line()
    assert line.startswith(f"@{name}: "), f"{shape}: print @{name} wrote {line!r}"
    return line[len(name) + 3:]


def check(stop, *backgrounds):
    """The layout check where the run stands, and a screenshot named after the stop."""
    send(f"shot {stop}", " ".join(["check-layout", str(MIN)] + [f"@{b}" for b in backgrounds] + [f"!{n}" for n in EXEMPT]
                                 + [f"~{n}" for n in DECORATIONS] + [f"%{n}" for n in PANELS]))
    while True:
        line = read_line()
        if not line.startswith("layout: "):
            continue
        text = line[len("layout: "):]
        if re.match(r"\d+ faults in ", text):
            return
        faults.append(f"{shape} {stop}: {text}")
        print(faults[-1], flush=True)


def home(advert=False):
    """Back on the home screen; after every third drawing the interstitial advert
    comes up: it is checked, then closed."""
    send("wait-scene MainMenuScene 10", "wait 1")
    if advert:
        assert ask("OnInterstitialClosed") == "active, interactable", f"{shape}: no interstitial after three drawings"
        check("interstitial")
        send("tap @OnInterstitialClosed", "wait 0.8")


def gate():
    text = re.sub(r"</?color[^>]*>", "", ask("m_RandomNumberText"))
    digits = [WORDS.index(w.strip().lower()) for w in text.replace(",", " ").split() if w.strip().lower() in WORDS]
    send(*[f"tap @OnNumberButtonClicked/{d}" for d in digits])


send("wait-scene MainMenuScene 20", "wait 1")
check("home")
# The three drawing scenes through their popups, each brush's panel looked at.
for board, popup, open_page, scene, brushes in [
        ("NormalDrawingBoard", "popup-blank", "OnNewCanvas", "NormalColorDrawing",
         ["Eraser", "Rainbow", "Stamp", "Standard"]),
        ("NeonBoard", "popup-neon", "OnNewCanvas", "NeonColorDrawing", ["NeonEraser", "Neon"]),
        ("ColoringBoard", "popup-coloring", "IconButtonController/1", "ColoringImage",
         ["FloodFill", "Rainbow", "Eraser", "Standard"])]:
    send(f"tap @{board}", "wait 1.6")
    check(popup)
    send(f"tap @{open_page}", f"wait-scene {scene}", "wait 1.2")
    check(scene)
    for b in brushes:
        send(f"tap @Brush/{b}", "wait 1.2")
        check(f"{scene}-{b}")
    send("tap @OnBack")
    home(advert=scene == "ColoringImage")
# The kid gallery, a picture full screen, the gate, the parents' gallery.
send("tap @Door", "wait 6")
check("kid-gallery")
send("tap @OnParentsArtGallery", "wait 0.6")
check("gate-gallery")
gate()
send("wait-scene ParentsArtGallery 10", "wait 1")
check("parents-gallery")
send("tap @OnBack")
home()
# The parent screen and its panels.
send("tap @OnParentalGateClicked", "wait 0.8")
check("gate-home")
gate()
send("wait-scene ParentalScene 10", "wait 1")
check("parent")
send("tap @OnAboutUs", "wait 1")
check("parent-about")
# Leaving the about-us page the first time asks for a rating.
send("key Escape", "wait 1")
check("rate-us")
send("tap @MessageBox/RateUs/Cancel", "wait 1", "tap @OnMoreGamesClicked", "wait 1")
check("parent-more-games")
send("key Escape", "wait 0.8")
p.stdin.close()
code = p.wait(timeout=600)
if code != 0:
    print(f"{shape}: the run ended with {code}:\n" + open(f"{out}/stderr-{shape}.txt").read()[-2000:])
sys.exit(1 if faults or code != 0 else 0)
