#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
build_dir=${BUILD_DIR:-build}
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "no display: starting the window under Xvfb" >&2
  exec xvfb-run -a "$build_dir/scan-addressbook"
fi
exec "$build_dir/scan-addressbook"
