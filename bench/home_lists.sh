#!/usr/bin/env bash
# The whole game with many saved pages, headless at 1920 × 1080: COUNT free
# drawings (with full-size icons, or only index records with "records"), then
# home → "My Drawings" popup (its sweep runs through the whole list) → closed
# → gallery door → rows filled → back. Prints the frame statistics of the run
# (the slowest frames are the scene loads) and the peak resident memory.
# Timing depends on the machine: not part of `make test`.
#   bench/home_lists.sh [BUILD_DIR] [COUNT] [icons|records]   (default: build 1000 icons)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
count=${2:-1000}
kind=${3:-icons}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

python3 - "$out/data" "$count" "$kind" <<'PY'
import json, os, struct, sys, zlib
data, count, kind = sys.argv[1], int(sys.argv[2]), sys.argv[3]
W, H = 1322, 930
def png(seed):
    rows = bytearray()
    for y in range(H):
        rows.append(0)
        for x in range(W):
            rows.extend(((x * (seed + 1)) & 255, (y * 3 + seed * 60) & 255, ((x // 40 + y // 40) % 2) * 200))
    def chunk(k, d):
        c = k + d
        return struct.pack(">I", len(d)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(rows), 1)) + chunk(b"IEND", b""))
looks = [png(k) for k in range(3)] if kind == "icons" else []
os.makedirs(f"{data}/JSON", exist_ok=True)
os.makedirs(f"{data}/BlankPages/0", exist_ok=True)
records = []
for i in range(1, count + 1):
    path = f"BlankPages/0/BlankPage{i}"
    records.append({"ID": i, "userSavePersistentPath": path, "SizePage": {"Width": 1322, "Height": 930},
                    "SizeIcon": {"Width": 1322, "Height": 930}})
    if looks:
        with open(f"{data}/{path}.icon.png", "wb") as f:
            f.write(looks[i % len(looks)])
with open(f"{data}/JSON/BlankPageDatas.json", "w") as f:
    f.write(json.dumps({"BlankPageDatas": records}, separators=(",", ":")))
with open(f"{data}/JSON/NeonPageDatas.json", "w") as f:
    f.write('{"BlankPageDatas":[]}')
PY

cat > "$out/script.txt" <<'SCRIPT'
wait-scene MainMenuScene 60
wait 1
tap @NormalDrawingBoard
wait 2
shot popup
key Escape
wait 1
tap @Door
wait 8
shot gallery
tap @OnBack
wait 2
SCRIPT

SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy /usr/bin/time -v "$build/kivvo" --headless --window 1920x1080 \
    --frame-stats --seed 1 --script "$out/script.txt" --screenshots "$out/shots" --data-dir "$out/data" \
    >"$out/stdout.txt" 2>"$out/stderr.txt" || { tail -20 "$out/stderr.txt"; exit 1; }
cat "$out/stdout.txt"
grep -E "Maximum resident set size" "$out/stderr.txt"
