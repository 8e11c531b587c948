#!/usr/bin/env bash
# The browser layer, the engine and the console program built with ThreadSanitizer (the tsan
# preset), then one run of the console program over three simulated printers at once: a data
# race that ThreadSanitizer reports in the program fails this step. The window stays outside:
# Qt's own code is not built for it here.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/simulated_run.sh

build_dir=build-tsan
cmake --preset tsan >/dev/null
started=$SECONDS
cmake --build "$build_dir" --parallel "$(nproc)" --target scan-addressbook-cli printer-sim
echo "tsan: built in $((SECONDS - started)) s"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
TSAN_OPTIONS="exitcode=66 halt_on_error=0 report_signal_unsafe=0" simulated_run "$build_dir" 3 "$work" "$@" || status=$?
if grep -q "ThreadSanitizer" "$work/run.err"; then
  cat "$work/run.err" >&2
  echo "tsan: ThreadSanitizer reported the run above" >&2
  exit 1
fi
if [ "$status" != 0 ]; then
  tail -n 20 "$work/run.out" "$work/run.err" >&2
  echo "tsan: the run ended with $status" >&2
  exit 1
fi
echo "tsan: a run over three printers, no report"
