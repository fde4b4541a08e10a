#!/usr/bin/env bash
# Saves of a page killed with SIGKILL at random moments: after each kill the
# next start must find a whole picture and icon, the icon never newer than
# the picture, and no temporary file left.
#   save_kill.sh BUILD_DIR [RUNS]   (RUNS defaults to 20; the long check is 100)
set -euo pipefail
build="${1:?build folder}"
runs="${2:-${KIVVO_KILL_RUNS:-20}}"
tool="$build/kivvo-page-saves"
data="$(mktemp -d /tmp/kivvo-kill-XXXXXX)"
trap 'rm -rf "$data"' EXIT
RANDOM=20261223  # the same kill moments every run of the check

for ((run = 1; run <= runs; run++)); do
    "$tool" --data-dir "$data" --save >/dev/null &
    saver=$!
    # Between 50 ms and 1.5 s: some kills land during start-up, most mid-write.
    ms=$((50 + RANDOM % 1450))
    sleep "$(printf '%d.%03d' $((ms / 1000)) $((ms % 1000)))"
    kill -KILL "$saver" 2>/dev/null || true
    wait "$saver" 2>/dev/null || true
    if ! result=$("$tool" --data-dir "$data" --check); then
        echo "run $run: check failed ($result)" >&2
        exit 1
    fi
    echo "run $run: $result"
done
"$tool" --data-dir "$data" --save --count 1 >/dev/null
"$tool" --data-dir "$data" --check >/dev/null
echo "$runs kills: no torn file, no temporary file left, icon never newer than its picture"
