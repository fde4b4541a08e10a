"""Talks to one run of the game fed through standard input (`--script -`):
sends script lines, reads what `print` and `check-layout` write, and keeps
the layout faults found. Shared by the walk over every scene and the resize run."""
import re, subprocess, sys

MIN = 130  # pixels: about 9 mm on a 6.5-inch 2340 x 1080 phone
# Adverts come in the ad network's standard sizes (a 728 x 90 banner).
EXEMPT = ["OnBannerClicked"]
# Art no control may stand on, and backing panels that must hold a control.
DECORATIONS = ["Bunting"]
PANELS = ["ColorPalletBG", "TabletColorPalletBG"]
# The galleries' frames: their scrolled rows may cut them at the sides only.
WHOLE = ["Board"]
WORDS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]


class Run:
    def __init__(self, args, env, label, stderr_path):
        self.label = label
        self.stderr_path = stderr_path
        self.err = open(stderr_path, "w")
        self.p = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.err, text=True,
                                  env=env)
        self.faults = []

    def send(self, *lines):
        self.p.stdin.write("".join(line + "\n" for line in lines))
        self.p.stdin.flush()

    def read_line(self):
        line = self.p.stdout.readline()
        if not line:
            self.err.flush()
            sys.exit(f"{self.label}: the run ended early:\n" + open(self.stderr_path).read()[-2000:])
        return line.rstrip("\n")

    def ask(self, name):
        self.send(f"print @{name}")
        line = self.read_line()
        assert line.startswith(f"@{name}: "), f"{self.label}: print @{name} wrote {line!r}"
        return line[len(name) + 3:]

    def check(self, stop, *backgrounds):
        """The layout check where the run stands, and a screenshot named after the stop."""
        self.send(f"shot {stop}", " ".join(["check-layout", str(MIN)] + [f"@{b}" for b in backgrounds] +
                                           [f"!{n}" for n in EXEMPT] + [f"~{n}" for n in DECORATIONS] +
                                           [f"%{n}" for n in PANELS] + [f"^{n}" for n in WHOLE]))
        while True:
            line = self.read_line()
            if not line.startswith("layout: "):
                continue
            text = line[len("layout: "):]
            m = re.match(r"\d+ faults in \S+ at (\d+) x (\d+)", text)
            if m:
                return int(m.group(1)), int(m.group(2))
            self.faults.append(f"{self.label} {stop}: {text}")
            print(self.faults[-1], flush=True)

    def gate(self):
        """Answers the parental gate: the digits its text spells."""
        text = re.sub(r"</?color[^>]*>", "", self.ask("m_RandomNumberText"))
        digits = [WORDS.index(w.strip().lower()) for w in text.replace(",", " ").split()
                  if w.strip().lower() in WORDS]
        self.send(*[f"tap @OnNumberButtonClicked/{d}" for d in digits])

    def finish(self):
        """Ends the script; the exit status for the faults and the run's code."""
        self.p.stdin.close()
        code = self.p.wait(timeout=600)
        if code != 0:
            print(f"{self.label}: the run ended with {code}:\n" + open(self.stderr_path).read()[-2000:])
        return 1 if self.faults or code != 0 else 0
