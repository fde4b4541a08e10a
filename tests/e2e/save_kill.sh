#!/usr/bin/env bash
# Saves of one page killed with SIGKILL: half the rounds the saver dies by
# itself at a chosen file step (an open, a write half-done, a flush, a close,
# a rename), the others are killed from here as soon as it reports a chosen
# number of finished saves, wherever its next write then is. After each kill
# the next start must find a whole picture and icon holding the last save that
# was whole before the kill or a later one (never missing, never older), the
# icon never newer than the picture, and no temporary file left.
#   save_kill.sh BUILD_DIR [RUNS]   (RUNS defaults to 20; the long check is 100)
set -euo pipefail
build="${1:?build folder}"
runs="${2:-${KIVVO_KILL_RUNS:-20}}"
tool="$build/kivvo-page-saves"
data="$(mktemp -d /tmp/kivvo-kill-XXXXXX)"
trap 'rm -rf "$data"' EXIT
RANDOM=20261223  # the same rounds every run of the check

# One whole save first: from then on there is an older save to lose.
"$tool" --data-dir "$data" --save --count 1 >/dev/null
last=1
for ((run = 1; run <= runs; run++)); do
    if ((run % 2)); then
        step=$((1 + RANDOM % 14))  # a save is 12 steps: picture and icon, six each
        how="file step $step"
        (KIVVO_KILL_AT_FILE_STEP=$step "$tool" --data-dir "$data" --save --count 3 >/dev/null) 2>/dev/null || true
    else
        saves=$((RANDOM % 3))
        how="after $saves finished saves"
        coproc SAVER { exec "$tool" --data-dir "$data" --save 2>/dev/null; }
        saver=$SAVER_PID
        for ((n = 0; n < saves; n++)); do read -r _ <&"${SAVER[0]}"; done
        kill -KILL "$saver" 2>/dev/null || true
        wait "$saver" 2>/dev/null || true
    fi
    if ! result=$("$tool" --data-dir "$data" --check --at-least "$last"); then
        echo "run $run ($how): check failed ($result)" >&2
        exit 1
    fi
    echo "run $run ($how): $result"
    last=$(sed -E 's/^picture ([0-9]+) icon ([0-9]+).*/\2/' <<<"$result")
done
"$tool" --data-dir "$data" --save --count 1 >/dev/null
"$tool" --data-dir "$data" --check --at-least "$last" >/dev/null
echo "$runs kills: no save lost or torn, no temporary file left, icon never newer than its picture"
