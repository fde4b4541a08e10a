#!/usr/bin/env bash
# The playground as a child uses it: pick three brushes and colours, draw three
# strokes, undo one; the screenshots show each stroke where it was drawn, in
# its colour, and the undone one gone.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
env -u DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/kivvo" --headless --window 1920x1080 \
    --scene Playground --script "$here/playground/strokes.txt" --screenshots "$out" --data-dir "$out/data" \
    2>"$out/stderr.txt" || { echo "the scripted run failed"; cat "$out/stderr.txt"; exit 1; }
for shot in one two three undone; do
    test -s "$out/$shot.png" || { echo "no screenshot $shot.png"; exit 1; }
done

python3 - "$out" <<'PY'
import struct, sys, zlib

def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path + ": not a PNG"
    pos, idat = 8, b""
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and ctype in (2, 6) and interlace == 0, path + ": unexpected PNG layout"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    bpp = 3 if ctype == 2 else 4
    raw, stride = zlib.decompress(idat), w * bpp
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(h):
        f, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b, c = prev[x], prev[x - bpp] if x >= bpp else 0
            if f == 1: line[x] = (line[x] + a) & 255
            elif f == 2: line[x] = (line[x] + b) & 255
            elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, h, bpp, rows

def mean(img, cx, cy, r=6):
    """Mean colour of the box of side 2r around window pixel (cx, cy), top-left origin."""
    w, h, bpp, rows = img
    acc, n = [0, 0, 0], 0
    for y in range(cy - r, cy + r):
        for x in range(cx - r, cx + r):
            for k in range(3): acc[k] += rows[y][x * bpp + k]
            n += 1
    return tuple(v / n for v in acc)

out = sys.argv[1]
shots = {s: read_png(f"{out}/{s}.png") for s in ("one", "two", "three", "undone")}
failures = []

def expect(shot, where, what, test):
    c = mean(shots[shot], *where)
    if not test(*c):
        failures.append(f"{shot}.png at {where}: expected {what}, found rgb {tuple(round(v) for v in c)}")

orange = ("orange", lambda r, g, b: r > 200 and 100 < g < 200 and b < 120)
teal = ("teal", lambda r, g, b: r < 120 and g > 120 and b > 100)
red = ("the red glitter", lambda r, g, b: r > 100 and g < r - 60 and b < r - 60)
white = ("the blank page", lambda r, g, b: min(r, g, b) > 235)

for shot in ("one", "two", "three", "undone"):
    for x in (600, 850, 1100):
        expect(shot, (x, 300), *orange)
        expect(shot, (x, 400), *white)   # between strokes
        expect(shot, (x, 600), *white)
    expect(shot, (420, 300), *white)     # before the strokes start
    expect(shot, (1300, 500), *white)    # after their end
for x in (600, 850, 1100):
    expect("one", (x, 500), *white)
    expect("one", (x, 700), *white)
    for shot in ("two", "three", "undone"):
        expect(shot, (x, 500), *teal)
    expect("two", (x, 700), *white)
    expect("three", (x, 700), *red)
    expect("undone", (x, 700), *white)

if failures:
    print("\n".join(failures))
    sys.exit(1)
PY
echo "playground: ok"
