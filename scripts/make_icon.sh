#!/usr/bin/env bash
# Renders the program's icon (src/ui/icon/scan-addressbook.mvg, ImageMagick's vector drawing) into
# what the builds take from beside it: scan-addressbook.ico for the exe, its shortcut and the
# installer, and PNGs for the window. The outputs are committed; run this after changing the
# drawing. Needs ImageMagick.
set -euo pipefail
cd "$(dirname "$0")/../src/ui/icon"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Passed as text: Debian's ImageMagick policy forbids reading the drawing with @file.
convert -size 256x256 xc:none -draw "$(grep -v '^#' scan-addressbook.mvg)" "$work/256.png"
# No dates in the files, so that a second run changes nothing.
strip=(-strip -depth 8 -define png:color-type=6 -define png:exclude-chunks=date,time)
sizes=(16 20 24 32 40 48 64 256)
pngs=()
for size in "${sizes[@]}"; do
  convert "$work/256.png" -filter Lanczos -resize "${size}x$size" "${strip[@]}" "$work/$size.png"
  pngs+=("$work/$size.png")
done
convert "${pngs[@]}" scan-addressbook.ico
for size in 16 32 48 256; do cp "$work/$size.png" "scan-addressbook-$size.png"; done
echo "icon: $(pwd)/scan-addressbook.ico and its PNGs"
