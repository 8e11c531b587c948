#!/usr/bin/env bash
# Each reader of outside bytes fed what libFuzzer makes of its seeds (fuzz/corpus/<target>) for a
# bounded time, built with Clang's libFuzzer, AddressSanitizer and UBSan (the fuzz preset). A
# crash, a sanitizer's report or a broken property fails this step; the input that did it is kept
# in build-fuzz/findings/<target>/ and the step says how to run it again.
#
#   scripts/fuzz_check.sh [TARGET...]     FUZZ_SECONDS per target, 20 unless set
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install_missing.sh clang-14 libclang-rt-14-dev
build_dir=build-fuzz
cmake --preset fuzz >/dev/null
started=$SECONDS
cmake --build "$build_dir" --parallel "$(nproc)" --target fuzz_targets
echo "fuzz: built in $((SECONDS - started)) s"

targets=("$@")
((${#targets[@]})) || targets=(people_list_fuzz report_file_fuzz protocol_fuzz outside_text_fuzz email_mask_fuzz
  printer_address_fuzz)
seconds=${FUZZ_SECONDS:-20}
failed=0
for target in "${targets[@]}"; do
  # What each run found stays for the next one, outside the tree; the seeds in the tree stay as
  # they are.
  corpus=$build_dir/corpus/$target
  findings=$build_dir/findings/$target
  mkdir -p "$corpus" "$findings"
  log=$build_dir/$target.log
  status=0
  "$build_dir/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$corpus" "fuzz/corpus/$target" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  if [ "$status" != 0 ]; then
    grep -E -A 30 "^(==[0-9]+==ERROR|broken property|.*runtime error)" "$log" | head -n 60 >&2 || tail -n 40 "$log" >&2
    echo "fuzz: $target failed after ${runs:-?} runs; again: $build_dir/fuzz/$target $(ls -t "$findings"/* 2>/dev/null | head -n 1)" >&2
    failed=1
  else
    echo "fuzz: $target: ${runs:-?} runs in $seconds s, $(find "$corpus" -type f | wc -l) inputs kept"
  fi
done
exit "$failed"
