#!/usr/bin/env bash
# The desktop icon (app/desktop/kivvo.png): the mascot waving hello, from the
# packaged skeleton, on a rounded tile. Needs a built kivvo-preview.
#   tools/desktop_icon.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$build/kivvo-preview" --skeleton kivvo --animation Hi --time 0.6 --out "$tmp/pose.png" >/dev/null 2>&1
convert -size 256x256 xc:none -fill '#F3EEFF' -draw 'roundrectangle 0,0 255,255 48,48' "$tmp/tile.png"
convert "$tmp/pose.png" -fuzz 4% -transparent '#F3F0FA' -trim +repage -resize 224x224 "$tmp/mascot.png"
convert "$tmp/tile.png" "$tmp/mascot.png" -gravity center -composite -strip \
    -define png:exclude-chunks=date,time "$root/app/desktop/kivvo.png"
echo "wrote app/desktop/kivvo.png"
