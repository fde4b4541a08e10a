#!/usr/bin/env bash
# The real game killed (SIGKILL) while it saves free drawings and colouring
# pictures, at chosen file steps and at random moments, KILLS times (default
# 4, as CI runs it; `bash tests/e2e/page-kill.sh build 200` is the long run).
# After each kill a restart must find every older page byte-identical, an
# index of exactly the whole pages, a tile for each and no ghost tile, and no
# temporary file (tests/e2e/kill/page_kill.py says how).
set -euo pipefail
build=$1
kills=${2:-${KIVVO_KILLS:-4}}
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
python3 "$here/kill/page_kill.py" "$build/kivvo" "$out/data" "$kills" ${KIVVO_KILL_SEED:-}
