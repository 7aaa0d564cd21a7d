#!/usr/bin/env bash
# Benchmarks of the table formula engine (front end); prints BENCH rows.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(mktemp)
trap 'rm -f "$out"' EXIT
(cd frontend && BENCH_OUT="$out" npx vitest run --root ../bench --globals --pool forks tables.bench.test.ts >/dev/null 2>&1) || {
  echo 'BENCH {"workload": "tables: evaluate 500 × 8 formula grid (warm)", "ours": null, "anchor": null, "unit": "ms", "target": "≤ 16 ms (one frame)", "limit": {"max": 16}, "error": "benchmark run failed"}'
  exit 1
}
cat "$out"
