#!/usr/bin/env bash
# Runs a command in a network namespace of its own that has only the loopback
# device, so nothing it starts can reach another machine: as root with
# `unshare -n`, otherwise in an unprivileged user namespace (`unshare -rn`).
# Where neither is allowed (or `ip` is missing) the command runs as it is,
# with a line saying so. The command learns which through KIVVO_NETNS
# ("loopback-only" or "none").
#   scripts/offline.sh COMMAND [ARG...]
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: scripts/offline.sh COMMAND [ARG...]" >&2; exit 2; }
inner='ip link set lo up && KIVVO_NETNS=loopback-only exec "$@"'
if command -v ip >/dev/null && command -v unshare >/dev/null; then
    if [ "$(id -u)" -eq 0 ] && unshare -n true 2>/dev/null; then
        exec unshare -n bash -c "$inner" offline "$@"
    fi
    if unshare -rn true 2>/dev/null; then
        exec unshare -rn bash -c "$inner" offline "$@"
    fi
fi
echo "offline: no network namespace can be made here; running with the machine's network" >&2
KIVVO_NETNS=none exec "$@"
