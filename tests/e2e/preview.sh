#!/usr/bin/env bash
# kivvo-preview draws a pose, a sheet of every animation and the colouring
# pages' contact sheet without a window, and refuses bad requests clearly.
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
preview="$build/kivvo-preview"
png_size() { python3 -c "import struct,sys; d=open(sys.argv[1],'rb').read(24); assert d[:8]==b'\x89PNG\r\n\x1a\n'; print(*struct.unpack('>II', d[16:24]))" "$1"; }

"$preview" --skeleton kivvo --animation Gameplay/Dance --time 0.5 --out "$out/dance.png" >/dev/null
read -r w h < <(png_size "$out/dance.png")
[ "$w" -gt 200 ] && [ "$h" -gt 200 ] || { echo "pose picture too small: $w x $h"; exit 1; }

"$preview" --skeleton kivvo --sheet "$out/sheet.png" >/dev/null
read -r w h < <(png_size "$out/sheet.png")
# 26 animations, one row each.
[ "$h" -gt 2600 ] || { echo "sheet too short for 26 rows: $h"; exit 1; }

"$preview" --skeleton door --sheet "$out/door.png" --skins default >/dev/null
test -s "$out/door.png"

for fx in paint erase stamp; do
    "$preview" --particles $fx --sheet "$out/$fx.png" >/dev/null
    test -s "$out/$fx.png"
done

if [ -d "${KIVVO_ASSETS_DIR:-$build/assets}/pages" ]; then
    "$preview" --pages-sheet "$out/pages.png" >/dev/null
    test -s "$out/pages.png"
fi

if "$preview" --skeleton kivvo --animation Nope --out "$out/x.png" 2>"$out/err.txt"; then
    echo "a missing animation was accepted"; exit 1
fi
grep -q 'no animation "Nope"' "$out/err.txt" || { echo "no clear line for a missing animation"; cat "$out/err.txt"; exit 1; }
if "$preview" --skeleton nobody --sheet "$out/y.png" 2>"$out/err2.txt"; then
    echo "a missing skeleton was accepted"; exit 1
fi
grep -q "Skeleton file not found" "$out/err2.txt" || { echo "no clear line for a missing skeleton"; exit 1; }
if "$preview" --time abc 2>/dev/null; then echo "a bad --time was accepted"; exit 1; fi
echo "preview: ok"
