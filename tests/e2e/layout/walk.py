"""Walks every scene and popup at one screen shape in one run, fed through
standard input, and asks the layout check at each stop; takes a screenshot
of each. Prints the faults found and exits 1 when there are any.
Usage: walk.py KIVVO OUT WxH DATA"""
import os, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from driver import Run  # noqa: E402

kivvo, out, shape, data = sys.argv[1:5]
env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", XDG_PICTURES_DIR=f"{out}/pictures-{shape}")
env.pop("DISPLAY", None)
run = Run([kivvo, "--headless", "--window", shape, "--seed", "7", "--script", "-", "--data-dir", data,
           "--screenshots", f"{out}/{shape}"], env, shape, f"{out}/stderr-{shape}.txt")
send, ask, check, gate = run.send, run.ask, run.check, run.gate


def home(advert=False):
    """Back on the home screen; after every third drawing the interstitial advert
    comes up: it is checked, then closed."""
    send("wait-scene MainMenuScene 10", "wait 1")
    if advert:
        assert ask("OnInterstitialClosed") == "active, interactable", f"{shape}: no interstitial after three drawings"
        check("interstitial")
        send("tap @OnInterstitialClosed", "wait 0.8")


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
sys.exit(run.finish())
