#!/usr/bin/env bash
# The readers of outside files, the console program and the window's tests that need no browser,
# built with AddressSanitizer and UndefinedBehaviorSanitizer (the asan-ubsan preset), then one run
# of the console program over a simulated printer. Any report fails this step: in a test program,
# in a program a test starts, or in the run (each goes to a file of its own, so that no test that
# reads a program's output hides one).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/simulated_run.sh

build_dir=build-asan
programs=(tests/common/common_tests tests/user_list/user_list_tests tests/cli/cli_unit_tests tests/cli/cli_tests
  tests/ui/window_tests)
cmake --preset asan-ubsan >/dev/null
started=$SECONDS
cmake --build "$build_dir" --parallel "$(nproc)" --target "${programs[@]##*/}" scan-addressbook-cli printer-sim
echo "asan: built in $((SECONDS - started)) s"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:log_path=$work/report"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$work/report"

failed=0
for program in "${programs[@]}"; do
  started=$SECONDS
  name=${program##*/}
  if "$build_dir/$program" --gtest_brief=1 >"$work/$name.log" 2>&1; then
    echo "asan: $name passed in $((SECONDS - started)) s"
  else
    tail -n 40 "$work/$name.log" >&2
    echo "asan: $name failed" >&2
    failed=1
  fi
done

started=$SECONDS
status=0
simulated_run "$build_dir" 2 "$work" --parallel 2 || status=$?
if [ "$status" != 0 ]; then
  tail -n 20 "$work/run.out" "$work/run.err" >&2
  echo "asan: the run over two printers ended with $status" >&2
  failed=1
else
  echo "asan: a run over two printers in $((SECONDS - started)) s"
fi

if compgen -G "$work/report.*" >/dev/null; then
  cat "$work"/report.* >&2
  echo "asan: the sanitizers reported the above" >&2
  failed=1
fi
[ "$failed" = 0 ] || exit 1
echo "asan: no report"
