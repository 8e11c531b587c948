#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12, then configures and builds.
# Quick when everything is there already: apt runs only for missing packages.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev libgl-dev
  nlohmann-json3-dev libgtest-dev libcpp-httplib-dev libssl-dev zlib1g-dev libbrotli-dev
  chromium fonts-nanum fonts-noto-color-emoji xvfb xauth xdotool libxcb1-dev
  cups
  # certutil: a test's own certificate store, where an authority the system trusts is put.
  libnss3-tools
)
packages+=("$@")

scripts/install_missing.sh "${packages[@]}"

# The default preset (CMakePresets.json), also over a folder configured before it: the preset's
# settings (warnings as errors among them) then replace what its cache held.
build_dir=${BUILD_DIR:-build}
cmake --preset default -B "$build_dir" >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)"
