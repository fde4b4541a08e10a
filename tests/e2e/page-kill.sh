#!/usr/bin/env bash
# The real game killed (SIGKILL) while it saves free drawings and colouring
# pictures, at chosen file steps and at random moments, KILLS times (default
# 4 as CI runs it, 2 in the sanitizer run; `bash tests/e2e/page-kill.sh build
# 200` is the long run). After each kill a restart must find every older page
# byte-identical, an index of exactly the whole pages, their tiles, the newest
# one opening its picture, and no temporary file (tests/e2e/kill/page_kill.py
# says how).
set -euo pipefail
build=$1
# The sanitizer run (KIVVO_E2E_QUICK=1) is several times slower: two kills there.
default=4
[[ ${KIVVO_E2E_QUICK:-0} == 1 ]] && default=2
kills=${2:-${KIVVO_KILLS:-$default}}
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
python3 "$here/kill/page_kill.py" "$build/kivvo" "$out/data" "$kills" ${KIVVO_KILL_SEED:-}
