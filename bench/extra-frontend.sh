#!/usr/bin/env bash
# Front-end benchmarks in Chromium (Home with 10,000 notes); prints BENCH rows.
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
[[ $BUILD = /* ]] || BUILD="$PWD/$BUILD"
export QN_BUILD="$BUILD"
if [[ ! -x $BUILD/quillnest || ! -x /usr/bin/chromium ]]; then
  # Each promised row fails with the reason.
  reason="$BUILD/quillnest or /usr/bin/chromium missing"
  grep -v '^#' bench/expected/frontend.txt | while IFS= read -r workload; do
    [[ -n $workload ]] && node -e 'console.log("BENCH " + JSON.stringify({ workload: process.argv[1], ours: null, anchor: null, unit: "ms", target: "", limit: null, error: process.argv[2] }))' "$workload" "$reason"
  done
  exit 0
fi
node bench/frontend-bench.mjs
