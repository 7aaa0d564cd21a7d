#!/usr/bin/env bash
# Editing-surface benchmarks in Chromium (1 MB body opened, typing into a 200 KB body) against
# the editor framework with only its starter kit; prints BENCH rows.
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
[[ $BUILD = /* ]] || BUILD="$PWD/$BUILD"
export QN_BUILD="$BUILD"
if [[ ! -x $BUILD/quillnest || ! -x /usr/bin/chromium ]]; then
  echo "editor benchmarks skipped: $BUILD/quillnest or /usr/bin/chromium missing" >&2
  exit 0
fi
(cd frontend && npx vite build -c vite.e2e.config.ts --logLevel warn) || { echo "editor benchmarks: the test pages did not build" >&2; exit 1; }
export QN_E2E_WEB="$PWD/build/e2e-web"
node bench/editor-bench.mjs
