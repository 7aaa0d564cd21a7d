#!/usr/bin/env bash
# Front-end benchmarks in Chromium (Home with 10,000 notes); prints BENCH rows.
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
[[ $BUILD = /* ]] || BUILD="$PWD/$BUILD"
export QN_BUILD="$BUILD"
if [[ ! -x $BUILD/quillnest || ! -x /usr/bin/chromium ]]; then
  echo "front-end benchmarks skipped: $BUILD/quillnest or /usr/bin/chromium missing" >&2
  exit 0
fi
node bench/frontend-bench.mjs
