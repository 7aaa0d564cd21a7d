#!/usr/bin/env bash
# Benchmarks of the graph view's force simulation (front end); prints BENCH rows.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(mktemp)
trap 'rm -f "$out"' EXIT
(cd frontend && BENCH_OUT="$out" npx vitest run --root ../bench --globals --pool forks graph.bench.test.ts >/dev/null 2>&1) || {
  echo 'BENCH {"workload": "graph: mean simulation tick, 1,000 nodes (average degree 3)", "ours": null, "anchor": null, "unit": "ms", "target": "≤ 0.5× anchor", "limit": {"ratio": 0.5}, "error": "benchmark run failed"}'
  exit 1
}
cat "$out"
