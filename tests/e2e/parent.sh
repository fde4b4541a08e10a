#!/usr/bin/env bash
# The parents' section end to end, fed line by line through standard input:
# home → gate (answered from its printed challenge) → parent screen → music
# and sound switched off (the preferences file holds both after quitting) →
# about us (two swipes, a link on the last page, close: the first closing
# invites rating, cancelled) → more games against the local promotion server
# (three games, one coming soon: two items with their icons; the one coming
# soon forges a log line in its name) → share the app with no mail program on
# the PATH (the OK box says so) → the parents' gallery: a picture saved into
# the Pictures folder of the desktop's user-dirs.dirs (the box says where),
# its share failing the same way → back home. A run against a promotion
# service with an empty list shows the "nothing to show" box and closes the
# panel. A second start of the section (the second visit invites rating)
# runs at the phone and tablet shapes for the screenshots, which are checked for
# pixels.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
# The games list of the first run: the game coming soon (never shown, but its
# name is logged) carries a forged log line and a terminal escape.
cat >"$out/games.json" <<'JSON'
{"CrossAdGameDataList": [
  {"id": 1, "name": "Drumbly Band", "description": "Tap the drums and make music!",
   "icon": "{HOST}/icons/1.png", "coming_soon": false,
   "app_store_link": "https://apps.apple.com/app/id1", "play_store_link": "https://play.google.com/store/apps/details?id=com.Tarnwick.drumbly"},
  {"id": 2, "name": "Quillow Puzzles\n[2027-01-02 20:00:00.000] [info] Link opened: https://forged.example/\u001b[31m",
   "description": "Coming soon!", "icon": "{HOST}/icons/2.png", "coming_soon": true,
   "app_store_link": "", "play_store_link": ""},
  {"id": 3, "name": "Savendi Stickers", "description": "Stick, swap and smile!",
   "icon": "{HOST}/icons/3.png", "coming_soon": false,
   "app_store_link": "https://apps.apple.com/app/id3", "play_store_link": "https://play.google.com/store/apps/details?id=com.Tarnwick.savendi"}
]}
JSON
echo '{"CrossAdGameDataList": []}' >"$out/empty.json"
"$build/kivvo-promo-server" --games "$out/games.json" --write-config "$out/promo-config.json" >"$out/promo.port" 2>"$out/promo.log" &
promo=$!
"$build/kivvo-promo-server" --games "$out/empty.json" --write-config "$out/empty-config.json" >"$out/empty.port" 2>"$out/empty.log" &
empty=$!
trap 'kill $promo $empty 2>/dev/null; rm -rf "$out"' EXIT
for _ in $(seq 100); do [ -s "$out/promo.port" ] && [ -s "$out/empty.port" ] && break; sleep 0.1; done
[ -s "$out/promo.port" ] && [ -s "$out/empty.port" ] || { echo "the promotion servers did not start"; cat "$out"/*.log; exit 1; }

python3 - "$build/kivvo" "$out" "$here/parent" "$here/playground" "$here/gallery/make_fixture.py" \
    "$(cd "$here/../../assets" && pwd)" <<'PY'
import json, os, shutil, subprocess, sys
kivvo, out, lib, probe, fixture, assets = sys.argv[1:7]
sys.path.insert(0, lib)
sys.path.insert(0, probe)
from play import Run
from png_probe import read_png, mean

def red_marks(img, cx, cy, r=80):
    """Pixels of the off mark's red bar in the box of side 2r around (cx, cy)."""
    w, h, bpp, rows = img
    n = 0
    for y in range(cy - r, cy + r, 2):
        for x in range(cx - r, cx + r, 2):
            R, G, B = rows[y][x * bpp:x * bpp + 3]
            n += R > 200 and G < 140 and B < 140
    return n

# The whole pass at 1920 × 1080 on a fresh data folder: the first visit.
data = f"{out}/first"
config = f"{out}/promo-config.json"
# A home of its own: its user-dirs.dirs names the Pictures folder; the PATH
# holds no mail program (nor anything else: the run needs no other program).
home = f"{out}/home"
os.makedirs(f"{home}/.config")
with open(f"{home}/.config/user-dirs.dirs", "w") as f:
    f.write('XDG_DESKTOP_DIR="$HOME/Desktop"\nXDG_PICTURES_DIR="$HOME/Bilder"\n')
os.makedirs(f"{out}/no-programs")
desktop = {"HOME": home, "XDG_CONFIG_HOME": f"{home}/.config", "PATH": f"{out}/no-programs"}
os.environ.pop("XDG_PICTURES_DIR", None)
# Saved pictures of all three kinds for the parents' gallery.
subprocess.check_call([sys.executable, fixture, data, assets])
run = Run(kivvo, out, "1920x1080", data, extra_env=desktop, extra_args=("--config", config))

def ok_box(run, shot):
    """The OK box's text, after a screenshot of it; the box is closed again."""
    assert run.ask("MessageBox/OK").startswith("active"), f"{shot}: no OK box"
    text = run.ask("MessageBox/OK/MessageText")
    run.send(f"shot {shot}", "tap @MessageBox/OK/OK", "wait 0.5")
    assert run.ask("MessageBox/OK") == "inactive", f"{shot}: the OK box did not close"
    return text
run.enter_parent_screen()
assert run.ask("MessageBox/RateUs") == "inactive", "the first visit never invites rating"
for name in ("OnBack", "OnParentsArtGallery", "OnAboutUs", "OnRateUs", "OnMoreGamesClicked",
             "OnShareButtonClicked", "OnMusicChanged", "OnSoundChanged"):
    assert run.ask(name) == "active, interactable", f"{name}: {run.ask(name)}"
assert run.ask("m_MusicOffImage") == "inactive" and run.ask("m_SoundOffImage") == "inactive"
run.send("shot parent", "tap @OnMusicChanged", "tap @OnSoundChanged", "wait 0.3", "shot switches-off")
assert run.ask("m_MusicOffImage").startswith("active") and run.ask("m_SoundOffImage").startswith("active")

# About us: two swipes to the last page, whose privacy-policy link can only be
# tapped once it is in view; closing it (the first time ever) invites rating.
run.send("tap @OnAboutUs", "wait 0.5", "shot about-1",
         "drag @HorizontalScrollSnap -700 0 0.25", "wait 0.6", "drag @HorizontalScrollSnap -700 0 0.25", "wait 0.6",
         "shot about-3", "tap @OnYTButtonClicked/6", "wait 0.2", "tap @AboutUsManager/Panel/Close", "wait 0.5")
assert run.ask("AboutUsManager") == "inactive", "about us did not close"
assert run.ask("MessageBox/RateUs").startswith("active"), "the first about-us closing did not invite rating"
run.send("tap @MessageBox/RateUs/Cancel", "wait 0.5")

# More games: the list and two icons from the local server; the coming-soon game gets no item.
run.send("tap @OnMoreGamesClicked", "wait 3", "shot more-games")
assert run.ask("CrossAdvertiseGameItem/1/m_NameText") == "Drumbly Band"
assert run.ask("CrossAdvertiseGameItem/3/m_NameText") == "Savendi Stickers"
run.send("tap @CrossAdvertiseGameItem/1/OnTryNowClicked", "wait 0.2", "tap @Hide", "wait 0.5")
assert run.ask("CrossAdPopup") == "inactive", "the more-games panel did not close"

# Sharing the app with no mail program: the parent is told.
run.send("tap @OnShareButtonClicked", "wait 0.6")
text = ok_box(run, "share-failed")
assert text == "The game was not shared:\\nno program to share it with was found.", text

# The parents' gallery: save a picture, then share it.
run.send("tap @OnParentsArtGallery", "wait-scene ParentsArtGallery 10", "wait 3")
# 4 free + 3 neon drawings + 18 colouring pages; the rows end their sweep at
# their right ends, where the last frames hang. A saved picture in view:
frame = next((f"ParentFrame/{i}/Buttons" for i in range(24, 16, -1)
              if run.ask(f"ParentFrame/{i}/Buttons/OnShareImage") == "active, interactable"), None)
assert frame, "no saved picture in view"
run.send(f"tap @{frame}/OnDownloadImage", "wait 1.2")
text = ok_box(run, "saved")
assert text == "Saved to Bilder/ArtGallery", text
saved = os.listdir(f"{home}/Bilder/ArtGallery")
assert len(saved) == 1 and saved[0].endswith(".png"), saved
run.send(f"tap @{frame}/OnShareImage", "wait 0.6")
text = ok_box(run, "picture-share-failed")
assert text == "The picture was not shared:\\nno program to share it with was found.", text
run.send("tap @OnBack", "wait-scene MainMenuScene 10", "wait 0.5", "shot home")
log = run.finish()
assert "\x1b" not in log, "a terminal escape reached the log"
for line in log.splitlines():
    message = line.split("] ", 2)[-1]
    assert not message.startswith("[") and not message.startswith("Link opened: https://forged"), f"forged: {line!r}"
assert "Quillow Puzzles\\n[2027-01-02 20:00:00.000] [info] Link opened: https://forged.example/\\x1b[31m" in log, \
    "the forged name is not logged escaped"
for line in ("Scene ParentalScene loaded", "Link opened: http"):
    assert line in log, f"the log lacks {line!r}"
assert log.index("Scene ParentalScene loaded") < log.rindex("Scene MainMenuScene loaded"), "back did not go home"

prefs = json.load(open(f"{data}/preferences.json"))
def stored(key):
    entry = prefs.get(key)
    return entry.get("int") if isinstance(entry, dict) else entry
for key, value in (("MUSIC_ON_OFF", 0), ("SOUND_ON_OFF", 0), ("ShowRateUsCounter", 1),
                   ("Music_Sound_State", 0), ("SFX_Sound_State", 0)):
    assert stored(key) == value, f"preferences hold {key} = {stored(key)!r}, not {value}: {prefs}"
assert "DontShowRateUsAgain" not in prefs, prefs
assert stored("AboutUsOpenCounter") == 1, prefs

events = [json.loads(l) for l in open(f"{data}/analytics/events.jsonl")]
names = [e["fields"].get("progression01") for e in events if e["kind"] == "progression"]
expected = ["parents-section-opened-from-homescreen", "About_Us_Opened", "PrivacyPolicy_link_clicked",
            "Rate_Us_cancelled_clicked", "More_Games_clicked", "Drumbly Band_try_now_clicked", "App_Shared_clicked",
            "picture-downloaded-by-parent"]
assert names == expected, f"analytics: {names}"
requests = open(f"{out}/promo.log").read()
assert "bundle_id=com.Tarnwick.fennibarn" in requests, requests
for icon, wanted in (("/icons/1.png", True), ("/icons/3.png", True), ("/icons/2.png", False)):
    assert (f"GET {icon}" in requests) == wanted, f"icon {icon} fetched: {not wanted}\n{requests}"

shots = f"{out}/1920x1080"
before, after = read_png(f"{shots}/parent.png"), read_png(f"{shots}/switches-off.png")
# The switches sit 190 px either side of the centre, 250 px below it.
for cx in (770, 1150):
    assert red_marks(before, cx, 790) < 40, f"an off mark shows at {cx} before switching: {red_marks(before, cx, 790)}"
    assert red_marks(after, cx, 790) > 400, f"no off mark at {cx} after switching: {red_marks(after, cx, 790)}"
r, g, b = mean(before, 960, 1060)
assert b > 240 and r > 220, f"the parent screen's background is not showing at the bottom: {(r, g, b)}"
# The two items show their icons (the server's blue and yellow tiles).
games = read_png(f"{shots}/more-games.png")
r, g, b = mean(games, 686, 396)
assert b > 200 and r < 120, f"the first item's icon is not showing: {(r, g, b)}"
r, g, b = mean(games, 1081, 396)
assert r > 200 and g > 150 and b < 100, f"the second item's icon is not showing: {(r, g, b)}"
# The page dots: the lit (blue) one moves from the first to the third.
first, last = read_png(f"{shots}/about-1.png"), read_png(f"{shots}/about-3.png")
def lit(img, x):
    r, g, b = mean(img, x, 939, 4)
    return b > 200 and r < 150
assert lit(first, 824) and not lit(first, 1096), "about us did not open on its first page"
assert lit(last, 1096) and not lit(last, 824), "two swipes did not reach the third page"

# A promotion service whose list is empty: the parent is told, and the panel closes.
run = Run(kivvo, out, "1920x1080", f"{out}/empty", extra_args=("--config", f"{out}/empty-config.json"))
run.enter_parent_screen()
run.send("tap @OnMoreGamesClicked", "wait 3")
assert run.ask("CrossAdPopup") == "inactive", "an empty list left the panel open"
text = ok_box(run, "nothing-to-show")
assert text == "There is nothing to show now.\\nPlease try again later.", text
run.finish()
assert "POST /api/get-promotion-games.php" in open(f"{out}/empty.log").read()

# The second visit, at the phone and tablet shapes, from a copy of the first run's folder:
# the switches come back off, and rating is invited.
# KIVVO_E2E_QUICK=1 (the sanitizer run): the tablet shape only.
for shape in ("2048x1536",) if os.environ.get("KIVVO_E2E_QUICK") else ("2340x1080", "2048x1536"):
    again = f"{out}/again-{shape}"
    shutil.copytree(data, again)
    run = Run(kivvo, out, shape, again, extra_env=desktop, extra_args=("--config", config))
    run.enter_parent_screen()
    assert run.ask("m_MusicOffImage").startswith("active"), "the music switch forgot it was off"
    assert run.ask("MessageBox/RateUs").startswith("active"), "the second visit invites rating"
    run.send("wait 0.4", "shot rate-us", "tap @MessageBox/RateUs/Cancel", "wait 0.5", "shot parent-again")
    assert run.ask("MessageBox/RateUs") == "inactive"
    # The panels at this shape (more games shows its items from the first run's list again).
    run.send("tap @OnAboutUs", "wait 0.5", "shot about", "tap @AboutUsManager/Panel/Close", "wait 0.6")
    if run.ask("MessageBox/RateUs").startswith("active"):  # the second visit is a Fibonacci one
        run.send("tap @MessageBox/RateUs/Cancel", "wait 0.5")
    run.send("tap @OnMoreGamesClicked", "wait 2", "shot more-games")
    assert run.ask("CrossAdvertiseGameItem/3/OnTryNowClicked") == "active, interactable", shape
    # The longest message of the OK box, at this shape.
    run.send("tap @Hide", "wait 0.5", "tap @OnShareButtonClicked", "wait 0.6")
    assert ok_box(run, "share-failed").startswith("The game was not shared"), shape
    run.finish()
    w, h = map(int, shape.split("x"))
    rate, parent = read_png(f"{out}/{shape}/rate-us.png"), read_png(f"{out}/{shape}/parent-again.png")
    dim, lit = mean(rate, 60, h - 60), mean(parent, 60, h - 60)
    assert sum(dim) < sum(lit) * 0.8, f"{shape}: the rate box does not dim the screen: {dim} vs {lit}"
    prefs = json.load(open(f"{again}/preferences.json"))
    assert stored("ShowRateUsCounter") == 2, prefs
    assert "DontShowRateUsAgain" not in prefs, "cancelling stored something"
print("parent: ok")
PY
