#!/usr/bin/env bash
# Runs every benchmark and prints one table (workload, ours, anchor, ratio, target).
# Each benchmark program prints rows as lines "BENCH {json}" with the keys
# workload, ours, anchor, unit, target (text) and optionally note; the rows are
# also written to BUILD/bench.json.
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
rows=$(mktemp)
for b in "$BUILD"/bench/qn_bench_*; do
  [[ -x $b ]] || continue
  echo "running $(basename "$b")" >&2
  "$b" | tee /dev/stderr | grep '^BENCH ' | sed 's/^BENCH //' >>"$rows"
done
for extra in bench/extra-*.sh; do
  [[ -e $extra ]] || continue
  echo "running $extra" >&2
  bash "$extra" "$BUILD" | tee /dev/stderr | grep '^BENCH ' | sed 's/^BENCH //' >>"$rows"
done
node scripts/bench-table.mjs "$rows" "$BUILD/bench.json"
rm -f "$rows"
