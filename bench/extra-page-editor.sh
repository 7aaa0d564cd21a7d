#!/usr/bin/env bash
# Page editor benchmarks in Chromium (opening a page, the quick switcher, export from Home with
# 10,000 notes); prints BENCH rows.
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
[[ $BUILD = /* ]] || BUILD="$PWD/$BUILD"
export QN_BUILD="$BUILD"
if [[ ! -x $BUILD/quillnest || ! -x /usr/bin/chromium ]]; then
  echo "page editor benchmarks skipped: $BUILD/quillnest or /usr/bin/chromium missing" >&2
  exit 0
fi
node bench/page-editor-bench.mjs
