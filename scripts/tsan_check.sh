#!/usr/bin/env bash
# The browser layer, the engine and the console program built with ThreadSanitizer, then one run
# of the console program over three simulated printers at once: a data race that ThreadSanitizer
# reports in the program fails this step. The window stays outside: Qt's own code is not built
# for it here.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${TSAN_BUILD_DIR:-build-tsan}
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSCAN_ADDRESSBOOK_BUILD_UI=OFF \
    -DSCAN_ADDRESSBOOK_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_C_FLAGS=-fsanitize=thread \
    -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread >/dev/null
fi
started=$SECONDS
cmake --build "$build_dir" --parallel "$(nproc)" --target scan-addressbook-cli printer-sim
echo "tsan: built in $((SECONDS - started)) s"

work=$(mktemp -d)
sims=()
cleanup() {
  for pid in "${sims[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

addresses=()
for n in 1 2 3; do
  "$build_dir/tests/printer_sim/printer-sim" --listen 127.0.0.1:0 --latency-ms 20 >"$work/sim$n.out" 2>"$work/sim$n.err" &
  sims+=($!)
  for _ in $(seq 100); do
    [ -s "$work/sim$n.out" ] && break
    sleep 0.1
  done
  url=$(head -n 1 "$work/sim$n.out")
  address=${url#http://}
  addresses+=("--printer" "${address%%/*}")
done
printf '이름,이메일\n홍길동,hong@example.com\n김철수,kim@example.com\n이영희,lee@example.com\n' >"$work/people.csv"

status=0
echo "" | TSAN_OPTIONS="exitcode=66 halt_on_error=0 report_signal_unsafe=0" \
  "$build_dir/scan-addressbook-cli" "${addresses[@]}" "$@" --id admin --csv "$work/people.csv" --password-stdin \
  >"$work/run.out" 2>"$work/run.err" || status=$?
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
