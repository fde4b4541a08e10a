#!/bin/sh
# Copies the game's font (Comic Neue, SIL Open Font License) from Debian's
# fonts-comic-neue package into assets/fonts/, with its licence text.
set -e
cd "$(dirname "$0")/../.."
src=/usr/share/fonts/opentype/comic-neue
mkdir -p assets/fonts
cp "$src/ComicNeue-Regular.otf" "$src/ComicNeue-Bold.otf" assets/fonts/
cp /usr/share/doc/fonts-comic-neue/copyright assets/fonts/LICENSE-ComicNeue.txt
