#!/usr/bin/env bash
# The web build's tools and library sources, all from Debian: the emscripten
# and chromium packages, and the source packages of the libraries the game
# links (unpacked under DIR, default build-web/deps/src). Runs as root or
# through sudo; a second run only checks.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=${1:-"$here/../build-web/deps/src"}
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

# Source lines for the release this machine runs (bookworm), beside its binary ones.
list=/etc/apt/sources.list.d/kivvo-web-src.sources
if [ ! -f "$list" ]; then
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  $sudo tee "$list" >/dev/null <<SRC
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename $codename-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  $sudo apt-get update -qq
fi

mapfile -t wanted < <(grep -v -E '^\s*(#|$)' "$here/packages-web.txt")
missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# Debian's nodejs comes without npm; some node builds bring their own.
command -v npm >/dev/null || $sudo apt-get install -y -qq --no-install-recommends npm

# One folder per source package, named after it; kept between runs.
mkdir -p "$src"
cd "$src"
for pkg in libsdl2 libsdl2-ttf libsdl2-mixer freetype harfbuzz zlib libspng highway; do
  if [ ! -f "$pkg/.unpacked" ]; then
    rm -rf "$pkg" "$pkg".tmp
    mkdir "$pkg".tmp
    (cd "$pkg".tmp && apt-get source -qq -o APT::Sandbox::User=root --download-only "$pkg" >/dev/null &&
     dpkg-source --no-check -x ./*.dsc tree >/dev/null)
    mv "$pkg".tmp/tree "$pkg"
    rm -rf "$pkg".tmp
    touch "$pkg/.unpacked"
  fi
done

# The browser test's driver, from npm (playwright-core downloads no browser).
if [ ! -d "$here/../tests/web/node_modules/playwright-core" ]; then
  (cd "$here/../tests/web" && npm ci --no-audit --no-fund --loglevel=error)
fi
