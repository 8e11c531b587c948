#!/usr/bin/env bash
# Makes the Windows packages in dist/ from the cross build (windows_tests.sh builds it):
#   dist/scan-addressbook-<version>-win64.zip    the program's folder; runs from wherever it is unpacked
#   dist/scan-addressbook-<version>-setup.exe    a per-user installer of the same folder (NSIS)
# Usage: scripts/cross/package.sh [build folder, default build-windows]
set -euo pipefail
cd "$(dirname "$0")/../.."

build_dir=${1:-build-windows}
[ -f "$build_dir/version.txt" ] || {
  echo "package: $build_dir holds no Windows build" >&2
  exit 1
}
for need in zip makensis iconv x86_64-w64-mingw32-strip; do
  command -v "$need" >/dev/null || {
    echo "package: $need is missing" >&2
    exit 1
  }
done
version=$(cat "$build_dir/version.txt")
name=scan-addressbook-$version

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
folder=$work/$name
cmake --install "$build_dir" --prefix "$folder" >/dev/null
# Debug information stays in the build: it is most of the size (Debian's libstdc++ DLL carries 20 MB).
find "$folder" \( -name '*.exe' -o -name '*.dll' \) -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
# A byte-order mark and CRLF line ends, so that every Notepad shows the Korean text.
{
  printf '\xef\xbb\xbf'
  sed "s/@VERSION@/$version/g; s/\$/\r/" scripts/cross/package/README.txt
} >"$folder/README.txt"

mkdir -p dist
rm -f "dist/$name-win64.zip" "dist/$name-setup.exe"
(cd "$work" && zip -q -r -X "$OLDPWD/dist/$name-win64.zip" "$name")

scripts/cross/package/make_installer.sh "$folder" "$version" "dist/$name-setup.exe"

echo "package: dist/$name-win64.zip, dist/$name-setup.exe"
