"""Drives the parents' section through standard input, from the splash:
home room → parents' button → the gate answered from its printed challenge
→ the parent screen. The steps on the parent screen come from the caller as
a function of (send, ask). Usage as a module: run(kivvo, out, shape, data, steps)."""
import os, re, subprocess

WORDS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]


class Run:
    def __init__(self, kivvo, out, shape, data, extra_env=None, extra_args=()):
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", **(extra_env or {}))
        env.pop("DISPLAY", None)
        self.shape, self.data = shape, data
        self.err_path = f"{out}/stderr-{shape}-{os.path.basename(data)}.txt"
        self.err = open(self.err_path, "w")
        self.p = subprocess.Popen([kivvo, "--headless", "--window", shape, "--seed", "7", "--script", "-",
                                   "--data-dir", data, "--screenshots", f"{out}/{shape}", *extra_args],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.err, text=True,
                                  env=env)

    def send(self, *lines):
        self.p.stdin.write("".join(line + "\n" for line in lines))
        self.p.stdin.flush()

    def ask(self, name):
        self.send(f"print @{name}")
        line = self.p.stdout.readline().rstrip("\n")
        prefix = f"@{name}: "
        assert line.startswith(prefix), f"{self.shape}: print @{name} wrote {line!r}{self.tail()}"
        return line[len(prefix):]

    def tail(self):
        self.err.flush()
        return "\n" + open(self.err_path).read()[-1500:]

    def enter_parent_screen(self):
        self.send("wait-scene MainMenuScene 20", "wait 1", "tap @OnParentalGateClicked", "wait 0.8")
        text = re.sub(r"</?color[^>]*>", "", self.ask("m_RandomNumberText"))
        words = [w.strip() for w in text.split(",")]
        assert 3 <= len(words) <= 4 and all(w in WORDS for w in words), f"challenge {text!r}"
        self.send(*[f"tap @OnNumberButtonClicked/{WORDS.index(w)}" for w in words])
        self.send("wait-scene ParentalScene 10", "wait 0.8")

    def finish(self):
        self.p.stdin.close()
        rest = self.p.stdout.read()
        code = self.p.wait(timeout=300)
        self.err.close()
        assert code == 0, f"{self.shape}: exit code {code}: {open(self.err_path).read()[-2000:]}"
        assert rest == "", f"{self.shape}: unexpected output {rest!r}"
        return open(f"{self.data}/kivvo.log").read()
