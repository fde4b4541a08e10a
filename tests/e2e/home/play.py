"""Drives the game from the splash through standard input: waits for the home
room, taps the mascot and two animation-only elements, opens the parental
gate, reads its challenge with print, half-solves it, fails it once, then
passes it. With "short" it stops once the gate is half-solved (other screen
shapes only need the screenshots). Usage: play.py KIVVO OUT WxH [short]"""
import os, re, subprocess, sys

kivvo, out, shape = sys.argv[1], sys.argv[2], sys.argv[3]
short = sys.argv[4:] == ["short"]
WORDS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]
env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
env.pop("DISPLAY", None)
data, shots = f"{out}/data-{shape}", f"{out}/{shape}"
err = open(f"{out}/stderr-{shape}.txt", "w")
p = subprocess.Popen([kivvo, "--headless", "--window", shape, "--seed", "3", "--script", "-", "--data-dir", data,
                      "--screenshots", shots], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=err, text=True)


def send(*lines):
    p.stdin.write("".join(line + "\n" for line in lines))
    p.stdin.flush()


def ask(name):
    send(f"print @{name}")
    line = p.stdout.readline().rstrip("\n")
    prefix = f"@{name}: "
    assert line.startswith(prefix), f"print @{name} wrote {line!r}"
    return line[len(prefix):]


def challenge():
    text = re.sub(r"</?color[^>]*>", "", ask("m_RandomNumberText"))
    words = [w.strip() for w in text.split(",")]
    assert 3 <= len(words) <= 4 and all(w in WORDS for w in words), f"challenge {text!r}"
    return [WORDS.index(w) for w in words]


send("wait-scene MainMenuScene 10", "wait 1.2", "tap @KivvoHome", "tap @Pencil", "tap @PencilBox", "wait 0.4",
     "shot home", "wait 2.5")
assert ask("OnParentalGateClicked") == "active, interactable"
send("tap @OnParentalGateClicked", "wait 0.8", "shot gate")
digits = challenge()
send(f"tap @OnNumberButtonClicked/{digits[0]}", f"tap @OnNumberButtonClicked/{digits[1]}", "wait 0.3")
coloured = ask("m_RandomNumberText")
assert re.findall(r"<color=#[0-9A-F]{6}>([^<]*)</color>", coloured) == [WORDS[d] for d in digits[:2]], \
    f"the two matched words are not the coloured ones: {coloured!r}"
send("shot gate-half")
if not short:
    wrong = (digits[2] + 1) % 10
    send(f"tap @OnNumberButtonClicked/{wrong}", "wait 1.2", "shot home-again")
    assert ask("OnParentalGateClicked") == "active, interactable", "the room did not come back after a wrong key"
    send("tap @OnParentalGateClicked", "wait 0.8")
    for d in challenge():
        send(f"tap @OnNumberButtonClicked/{d}")
    send("wait 1.5")
p.stdin.close()
rest = p.stdout.read()
code = p.wait(timeout=120)
assert code == 0, f"exit code {code}: {open(f'{out}/stderr-{shape}.txt').read()[-2000:]}"
assert rest == "", f"unexpected output {rest!r}"
print(f"{shape}: played")
