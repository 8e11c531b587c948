#!/usr/bin/env bash
# The Windows side: cross-builds the core libraries, the printer discovery and their Windows tests
# with MinGW-w64, then runs the tests under Wine in a fresh Wine prefix of their own. Skipped, with
# a message, only when the toolchain or Wine cannot be installed.
set -euo pipefail
cd "$(dirname "$0")/../.."

packages=(g++-mingw-w64-x86-64-posix wine64 googletest)
if ! scripts/install_missing.sh "${packages[@]}"; then
  echo "windows: SKIPPED: could not install ${packages[*]}, so the Windows build and its tests did not run" >&2
  exit 0
fi

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
build_dir=${WINDOWS_BUILD_DIR:-build-windows}
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S scripts/cross/windows -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" -DCMAKE_CROSSCOMPILING_EMULATOR="$wine"
fi
cmake --build "$build_dir" --parallel "$(nproc)"

# A throwaway prefix: the tests replace its system PowerShell. No display: console programs only.
scratch=$(mktemp -d)
export WINEPREFIX="$scratch/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
started=$SECONDS
"$wine" wineboot --init >/dev/null 2>&1
echo "windows: fresh Wine prefix made in $((SECONDS - started)) s"
# Serial: one test swaps the prefix's PowerShell, which another test would otherwise see.
ctest --test-dir "$build_dir" --output-on-failure
