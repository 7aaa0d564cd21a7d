#!/usr/bin/env bash
# Benchmarks of the graph view; prints BENCH rows: the force simulation's tick against d3-force
# (front end, in Node), then opening and settling the graph with 10,000 notes in Chromium.
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
[[ $BUILD = /* ]] || BUILD="$PWD/$BUILD"
out=$(mktemp)
trap 'rm -f "$out"' EXIT
if (cd frontend && BENCH_OUT="$out" npx vitest run --root ../bench --globals --pool forks graph.bench.test.ts >/dev/null 2>&1); then
  cat "$out"
else
  for size in 1,000 5,000 10,000; do
    echo "BENCH {\"workload\": \"graph: mean simulation tick, $size nodes (average degree 3)\", \"ours\": null, \"anchor\": null, \"unit\": \"ms\", \"target\": \"≤ 0.5× anchor\", \"limit\": {\"ratio\": 0.5}, \"error\": \"benchmark run failed\"}"
  done
fi
if [[ ! -x $BUILD/quillnest || ! -x /usr/bin/chromium ]]; then
  reason="$BUILD/quillnest or /usr/bin/chromium missing"
  grep -v '^#' bench/expected/graph.txt | grep -v 'mean simulation tick' | while IFS= read -r workload; do
    [[ -n $workload ]] && node -e 'console.log("BENCH " + JSON.stringify({ workload: process.argv[1], ours: null, anchor: null, unit: "ms", target: "", limit: null, error: process.argv[2] }))' "$workload" "$reason"
  done
  exit 0
fi
QN_BUILD="$BUILD" node bench/graph-browser-bench.mjs
