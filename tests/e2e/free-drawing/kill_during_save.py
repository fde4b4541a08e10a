"""Starts the game (the command after --), waits until a write of a page
file is in flight (a temporary file appears in the page or index folder),
then kills the game (SIGKILL) a random moment later, within the time a save
takes. Without a write in 15 s it kills anyway. Usage:
  kill_during_save.py DATA_DIR SEED -- COMMAND..."""
import os, random, signal, subprocess, sys, time


def main():
    data, seed = sys.argv[1], int(sys.argv[2])
    command = sys.argv[sys.argv.index("--") + 1:]
    rng = random.Random(seed)
    # Which save to catch (the run saves three times) and how far into it.
    catch = rng.randrange(3)
    delay = rng.random() * 0.04
    folders = [os.path.join(data, "BlankPages", "0"), os.path.join(data, "JSON")]
    before = set()
    for f in folders:
        if os.path.isdir(f):
            before |= {os.path.join(f, n) for n in os.listdir(f) if ".tmp-" in n}
    game = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    seen, start, was = 0, time.monotonic(), False
    while game.poll() is None and time.monotonic() - start < 15:
        now = False
        for f in folders:
            if os.path.isdir(f):
                now |= any(".tmp-" in n and os.path.join(f, n) not in before for n in os.listdir(f))
        if now and not was:
            seen += 1
            if seen > catch:
                time.sleep(delay)
                break
        was = now
        time.sleep(0.0005)
    if game.poll() is None:
        game.send_signal(signal.SIGKILL)
    game.wait()
    print("killed %s write %d after %.1f ms" % ("during" if seen > catch else "without", seen, delay * 1000))


if __name__ == "__main__":
    main()
