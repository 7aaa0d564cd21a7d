#!/usr/bin/env bash
# Runs every benchmark and prints one table (workload, ours, anchor, ratio, target, verdict)
# ending with "N/M targets met"; the rows are also written to BUILD/bench.json with `met`.
# Each benchmark program (BUILD/bench/qn_bench_*) or script (bench/extra-*.sh) prints rows
# as lines "BENCH {json}" (format in scripts/bench-table.mjs) and promises them in
# bench/expected/<name>.txt (name without qn_bench_ or extra-): a promised row that never
# came, because the program crashed or skipped it, shows as a failed row.
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
rows=$(mktemp)
collect() {  # name command...
  local name=$1
  shift
  echo "running $name" >&2
  "$@" | tee /dev/stderr | grep '^BENCH ' | sed 's/^BENCH //' >>"$rows"
  local code=${PIPESTATUS[0]}
  [[ $code -eq 0 ]] || echo "$name exited with status $code" >&2
}
for b in "$BUILD"/bench/qn_bench_*; do
  [[ -x $b ]] || continue
  collect "$(basename "$b")" "$b"
done
for extra in bench/extra-*.sh; do
  [[ -e $extra ]] || continue
  collect "$extra" bash "$extra" "$BUILD"
done
node scripts/bench-table.mjs "$rows" "$BUILD/bench.json" bench/expected/*.txt
rm -f "$rows"
