#!/usr/bin/env bash
# Benchmarks of the page-body Markdown dialect (front end); prints BENCH rows.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(mktemp)
log=$(mktemp)
trap 'rm -f "$out" "$log"' EXIT
if ! (cd frontend && BENCH_OUT="$out" npx vitest run --root ../bench --globals --environment happy-dom markdown.bench.test.ts >"$log" 2>&1); then
  # the rows printed so far, then a failed row with the reason
  cat "$out"
  tail -20 "$log" >&2
  reason=$({ grep -m1 -E 'Error|FAIL' "$log" || true; } | sed 's/\x1b\[[0-9;]*m//g' | tr -cd '[:print:]' | tr -d '"\\' | cut -c1-200)
  echo "BENCH {\"workload\": \"markdown benchmarks\", \"ours\": null, \"anchor\": null, \"unit\": \"ms\", \"target\": \"\", \"limit\": null, \"error\": \"the benchmark run failed: ${reason:-see its output}\"}"
  exit 1
fi
cat "$out"
