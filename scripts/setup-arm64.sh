#!/usr/bin/env bash
# Installs what the arm64 cross build needs (scripts/packages-arm64.txt), as
# root or through sudo. Multiarch packages must carry the same version for
# both architectures, so every arm64 library whose amd64 twin is installed is
# asked for at that version when the archive still has it: the amd64
# packages others build with stay as they are. A twin no longer in the
# archive is brought to the archive's version by apt (a stable update).
# Nothing is installed when the plan would remove an amd64 package.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mapfile -t wanted < <(grep -v -E '^\s*(#|$)' "$here/packages-arm64.txt")
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
missing=()
for pkg in "${wanted[@]}"; do installed "$pkg" || missing+=("$pkg"); done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
apt() { $sudo env DEBIAN_FRONTEND=noninteractive apt-get "$@"; }
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  echo "Adding the arm64 architecture to dpkg"
  $sudo dpkg --add-architecture arm64
fi
apt update -qq

amd64_version() {
  { dpkg-query -W -f='${Status} ${Version}' "$1:amd64" 2>/dev/null || true; } | awk '/install ok installed/ {print $4}'
}
archive_has() {  # package:arch version
  apt-cache madison "$1" | awk -F'|' '{gsub(/ /, "", $2); print $2}' | grep -xF "$2" >/dev/null
}
declare -A pin=()
extra=()
plan=$(mktemp)
trap 'rm -f "$plan"' EXIT
for _ in 1 2 3 4 5 6; do
  request=("${missing[@]}" "${extra[@]}")
  for name in "${!pin[@]}"; do request+=("$name:arm64=${pin[$name]}"); done
  if ! apt-get -s install --no-install-recommends "${request[@]}" >"$plan" 2>&1; then
    cat "$plan" >&2
    echo "setup-arm64: apt cannot plan the arm64 packages" >&2
    exit 1
  fi
  changed=0
  while read -r name version; do
    [ -n "${pin[$name]:-}" ] && continue
    have=$(amd64_version "$name")
    if [ -n "$have" ] && [ "$have" != "$version" ] && archive_has "$name:arm64" "$have"; then
      pin[$name]=$have
      changed=1
    fi
  done < <(sed -n 's/^Inst \([^ ]*\):arm64 (\([^ ]*\) .*/\1 \2/p' "$plan")
  # An alternative that apt would satisfy differently on arm64 (removing the
  # amd64 choice): ask for the amd64 choice on arm64 too.
  while read -r name; do
    case " ${extra[*]} " in *" $name:arm64 "*) ;; *) extra+=("$name:arm64"); changed=1 ;; esac
  done < <(sed -n 's/^Remv \([^: ]*\)\(:amd64\)\? .*/\1/p' "$plan")
  [ $changed -eq 0 ] && break
done
if grep -q '^Remv' "$plan"; then
  grep '^Remv' "$plan" >&2
  echo "setup-arm64: refusing, the arm64 packages would remove the packages above" >&2
  exit 1
fi
upgrades=$(grep -E '^Inst [^ :]+(:amd64)? \[' "$plan" | awk '{print $2}' | tr '\n' ' ' || true)
[ -n "$upgrades" ] && echo "setup-arm64: amd64 packages brought to the archive's version to match arm64: $upgrades"
echo "Installing: ${request[*]}"
apt install -y -qq --no-install-recommends "${request[@]}"
