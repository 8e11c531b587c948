#!/usr/bin/env bash
# The Windows program, built and tested on Linux: Qt for MinGW-w64 (built once per machine), the
# whole program and its Windows tests cross-compiled, the tests run under Wine, the packages made
# in dist/, and then the packages tried under Wine and Xvfb as a user would.
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts/install_missing.sh g++-mingw-w64-x86-64-posix wine64 googletest nsis zip unzip xvfb xauth xdotool xclip x11-utils locales \
  imagemagick fonts-nanum fonts-symbola

qt_prefix=$(scripts/cross/build_qt.sh)
build_dir=${WINDOWS_BUILD_DIR:-build-windows}
# A build folder configured before Qt was there, or with another Qt, starts again.
if [ -f "$build_dir/CMakeCache.txt" ] && ! grep -qF "$qt_prefix" "$build_dir/CMakeCache.txt"; then
  rm -rf "$build_dir"
fi
SCAN_ADDRESSBOOK_QT_MINGW=$qt_prefix cmake -S scripts/cross/windows --preset mingw -B "$build_dir" >/dev/null
started=$SECONDS
cmake --build "$build_dir" --parallel "$(nproc)"
echo "windows: built in $((SECONDS - started)) s"

# The tests in a throwaway prefix, with no display: one of them replaces its system PowerShell,
# so they run one at a time and the packages get a prefix of their own.
(
  source scripts/cross/wine_prefix.sh
  unset DISPLAY WAYLAND_DISPLAY
  wine_prefix_start
  ctest --test-dir "$build_dir" --output-on-failure
)

scripts/cross/package.sh "$build_dir"
version=$(cat "$build_dir/version.txt")
# A screen that holds the window at 150 %.
xvfb-run -a -s "-screen 0 1920x1200x24" scripts/cross/package_tests.sh \
  "dist/scan-addressbook-$version-win64.zip" "dist/scan-addressbook-$version-setup.exe" "$build_dir/window-windows.png" \
  "$build_dir/bin/fake_browser.exe" "$build_dir/bin/marks_screenshot.exe"
