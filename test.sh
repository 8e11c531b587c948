#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
# The one-way rule of src/ and the tree as .clang-format writes it.
scripts/layout_check.sh
scripts/format_check.sh
build_dir=${BUILD_DIR:-build}
ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)"
# Three printers at once under ThreadSanitizer.
scripts/tsan_check.sh
# The readers, the console program and the window's own tests under AddressSanitizer and UBSan.
scripts/asan_check.sh
# Each reader of outside bytes fuzzed for a bounded time.
scripts/fuzz_check.sh
# The Windows program: cross-built, tested under Wine, packaged into dist/.
scripts/cross/windows_tests.sh
