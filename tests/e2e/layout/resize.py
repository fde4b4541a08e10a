"""A running game's window changes shape between a desktop, a phone and a
tablet shape while it shows the home room, the kid gallery, the drawing
scenes (their controls re-arranged for each shape class) and the parents'
gallery; the layout check runs after every change. Runs in
a real window (an X display).
Usage: resize.py KIVVO OUT DATA"""
import os, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from driver import Run  # noqa: E402

kivvo, out, data = sys.argv[1:4]
SHAPES = ["1920x1080", "2340x1080", "2048x1536"]
env = dict(os.environ, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy", XDG_PICTURES_DIR=f"{out}/pictures")
run = Run([kivvo, "--window", SHAPES[0], "--seed", "7", "--script", "-", "--data-dir", data,
           "--screenshots", f"{out}/shots"], env, "resize", f"{out}/stderr.txt")


def every_shape(stop, start):
    """The stop looked at in every shape, starting from the window's shape now
    (`start`) and going round the others; ends where it started."""
    order = SHAPES[SHAPES.index(start):] + SHAPES[:SHAPES.index(start)]
    for shape in order[1:] + order[:1]:
        run.send(f"window {shape}", "wait 0.5")
        got = run.check(f"{stop}-{shape}")
        if f"{got[0]}x{got[1]}" != shape:
            run.faults.append(f"resize {stop}: the check ran at {got[0]} x {got[1]}, not {shape}")
            print(run.faults[-1], flush=True)


run.send("wait-scene MainMenuScene 20", "wait 1")
run.check("home-first")
every_shape("home", SHAPES[0])
# The kid gallery opens at the first shape and is laid out again at the others.
run.send("tap @Door", "wait 6")
every_shape("kid-gallery", SHAPES[0])
run.send("tap @OnBack", "wait 2")
# A page popup, then the drawing scene it opens, both built at the desktop shape.
run.send("tap @NormalDrawingBoard", "wait 1.6")
every_shape("popup-blank", SHAPES[0])
run.send("tap @OnNewCanvas", "wait-scene NormalColorDrawing", "wait 1.2")
every_shape("NormalColorDrawing", SHAPES[0])
# Re-arranged for the tablet, its brushes' panels are the tablet's; the
# eraser's shrunk palette goes back to the phone's place with the window.
run.send(f"window {SHAPES[2]}", "wait 0.5")
for brush in ["Eraser", "Standard"]:
    run.send(f"tap @Brush/{brush}", "wait 1.2")
    run.check(f"NormalColorDrawing-{brush}-{SHAPES[2]}")
run.send("tap @Brush/Eraser", "wait 1.2")
every_shape("NormalColorDrawing-Eraser", SHAPES[2])
run.send(f"window {SHAPES[0]}", "wait 0.5")
run.send("tap @OnBack", "wait-scene MainMenuScene 10", "wait 1")
if os.environ.get("KIVVO_E2E_QUICK"):
    # Quick runs (the sanitizer build) stop here.
    sys.exit(run.finish())
# The neon scene built at the phone shape, the colouring scene at the tablet
# shape; each walked round the shapes.
run.send(f"window {SHAPES[1]}", "wait 0.5", "tap @NeonBoard", "wait 1.6", "tap @OnNewCanvas",
         "wait-scene NeonColorDrawing", "wait 1.2")
every_shape("NeonColorDrawing", SHAPES[1])
run.send("tap @OnBack", "wait-scene MainMenuScene 10", "wait 1")
run.send(f"window {SHAPES[2]}", "wait 0.5", "tap @ColoringBoard", "wait 1.6", "tap @IconButtonController/1",
         "wait-scene ColoringImage", "wait 1.2")
every_shape("ColoringImage", SHAPES[2])
run.send("tap @Brush/Rainbow", "wait 1.2")
every_shape("ColoringImage-Rainbow", SHAPES[2])
# The third drawing left brings the interstitial advert.
run.send("tap @OnBack", "wait-scene MainMenuScene 10", "wait 1")
if run.ask("OnInterstitialClosed") == "active, interactable":
    run.send("tap @OnInterstitialClosed", "wait 0.8")
# The parents' gallery, built at the phone shape.
run.send(f"window {SHAPES[1]}", "tap @Door", "wait 6", "tap @OnParentsArtGallery", "wait 0.6")
run.gate()
run.send("wait-scene ParentsArtGallery 10", "wait 1")
every_shape("parents-gallery", SHAPES[1])
# The parent screen, built at the tablet shape.
run.send("tap @OnBack", "wait-scene MainMenuScene 10", "wait 1", f"window {SHAPES[2]}", "tap @OnParentalGateClicked",
         "wait 0.8")
run.gate()
run.send("wait-scene ParentalScene 10", "wait 1")
every_shape("parent", SHAPES[2])
sys.exit(run.finish())
