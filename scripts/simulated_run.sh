# Sourced by the sanitizer steps: simulated printers on 127.0.0.1 and one run of the console
# program over them, as a script would start it.
#
#   source scripts/simulated_run.sh
#   simulated_run BUILD_DIR PRINTERS WORK [ARGUMENTS...]
#
# Starts PRINTERS simulators of BUILD_DIR (each at a port the system picks, 20 ms of latency),
# then BUILD_DIR's scan-addressbook-cli over all of them with three people and ARGUMENTS, its
# output in WORK/run.out and WORK/run.err. Returns the program's exit code; the simulators are
# stopped before it returns.
simulated_run() {
  local build_dir=$1 printers=$2 work=$3
  shift 3
  local sims=() addresses=() n url address status=0
  for n in $(seq "$printers"); do
    "$build_dir/tests/printer_sim/printer-sim" --listen 127.0.0.1:0 --latency-ms 20 \
      >"$work/sim$n.out" 2>"$work/sim$n.err" &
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
  echo "" | "$build_dir/scan-addressbook-cli" "${addresses[@]}" "$@" --id admin --csv "$work/people.csv" \
    --password-stdin >"$work/run.out" 2>"$work/run.err" || status=$?
  for n in "${sims[@]}"; do kill "$n" 2>/dev/null || true; done
  wait "${sims[@]}" 2>/dev/null || true
  return "$status"
}
