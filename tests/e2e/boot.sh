#!/usr/bin/env bash
# The game boots headless (no display, no sound card), runs its frames and
# leaves the preferences file and the log in the data folder it was given.
set -euo pipefail
build=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
env -u DISPLAY "$build/kivvo" --headless --frames 60 --data-dir "$data" 2>"$data/stderr.txt"
test -s "$data/preferences.json" || { echo "no preferences file in $data"; exit 1; }
grep -q "Kivvo stopped" "$data/kivvo.log" || { echo "the log does not show a clean stop"; cat "$data/kivvo.log"; exit 1; }
KIVVO_DATA_DIR="$data/env" "$build/kivvo" --headless --frames 1 2>/dev/null
test -s "$data/env/kivvo.log" || { echo "KIVVO_DATA_DIR was not used"; exit 1; }
"$build/kivvo" --help | grep -q -- "--headless" || { echo "--help does not list --headless"; exit 1; }
if "$build/kivvo" --frames nope 2>"$data/err.txt"; then echo "a bad argument was accepted"; exit 1; fi
grep -q -- "--frames" "$data/err.txt" || { echo "the error does not name the argument"; exit 1; }
echo "boot: ok"
