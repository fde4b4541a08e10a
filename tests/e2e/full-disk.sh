#!/usr/bin/env bash
# A full disk while a child saves. The data folder is a small tmpfs when this
# runs as root and can mount one (otherwise the game is told to fail writes
# past a byte budget): a first page is saved while there is room, then a new
# page is drawn and saved, then left, with no room for its picture. Each time
# the child must be told (Kivvo's sad reaction and an OK box), the drawing
# must stay open, the first page must stay byte-identical and the only one
# indexed, and nothing of the failed saves may be left on disk.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
data="$out/data"
mkdir -p "$data"
mounted=0
cleanup() {
    if ((mounted)); then umount "$data" 2>/dev/null || true; fi
    rm -rf "$out"
}
trap cleanup EXIT
budget=()
if [[ $(id -u) == 0 ]] && mount -t tmpfs -o size=8m tmpfs "$data" 2>/dev/null; then
    mounted=1
    how="an 8 MB tmpfs"
else
    budget=(KIVVO_DISK_SPACE=1000000)
    how="a write budget of 1 MB"
fi
game=(env -u DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/kivvo" --headless --window 1920x1080
      --scene NormalColorDrawing --data-dir "$data")
"${game[@]}" --script "$here/full-disk/first.txt" >/dev/null 2>"$out/first.err" ||
    { echo "the first page could not be saved:"; tail -5 "$out/first.err"; exit 1; }
mkdir -p "$out/before"
cp "$data/BlankPages/0/BlankPage1.png" "$data/BlankPages/0/BlankPage1.icon.png" "$data/JSON/BlankPageDatas.json" \
    "$out/before/"
env "${budget[@]}" "${game[@]}" --script "$here/full-disk/full.txt" --screenshots "$out/shots" >"$out/stdout.txt" \
    2>"$out/full.err" || { echo "the full-disk run failed:"; tail -5 "$out/full.err"; exit 1; }
fail() { echo "full disk ($how): $*"; exit 1; }
mapfile -t told <"$out/stdout.txt"
[[ ${told[0]:-} == "@MessageBox/OK: active"* ]] || fail "no box after the failed save: ${told[0]:-nothing}"
[[ ${told[1]:-} == "@MessageBox/OK: inactive"* ]] || fail "OK did not close the box: ${told[1]:-nothing}"
[[ ${told[2]:-} == "@MessageBox/OK: active"* ]] || fail "no box after the failed back: ${told[2]:-nothing}"
[[ ${told[3]:-} == "@MessageBox/OK: inactive"* ]] || fail "OK did not close the second box: ${told[3]:-nothing}"
[[ ${told[4]:-} == "@MessageBox/OK: active"* ]] || fail "the drawing takes no save after the failed back"
grep -q "could not be saved" "$out/full.err" "$data/kivvo.log" 2>/dev/null || fail "no log line of the failure"
for f in BlankPage1.png BlankPage1.icon.png; do
    cmp -s "$out/before/$f" "$data/BlankPages/0/$f" || fail "$f changed"
done
cmp -s "$out/before/BlankPageDatas.json" "$data/JSON/BlankPageDatas.json" || fail "the index changed"
[[ ! -e "$data/BlankPages/0/BlankPage2.png" && ! -e "$data/BlankPages/0/BlankPage2.icon.png" ]] ||
    fail "files of the page that was not saved are left"
left=$(find "$data" -name '*.tmp-*' | head -3)
[[ -z $left ]] || fail "temporary files left: $left"
[[ -s "$out/shots/told.png" ]] || fail "no screenshot of the box"
if [[ -n ${KIVVO_FULL_DISK_SHOTS:-} ]]; then cp -r "$out/shots/." "$KIVVO_FULL_DISK_SHOTS/"; fi
echo "full disk ($how): the child is told each time, the drawing stays open, page 1 is intact and alone in the index"
