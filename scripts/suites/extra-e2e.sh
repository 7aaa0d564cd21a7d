#!/usr/bin/env bash
# End-to-end tests: Chromium against `quillnest serve`, one file per view under e2e/.
# Builds only the test pages (make test builds the rest first); prints "N passed, N failed".
set -uo pipefail
cd "$(dirname "$0")/../.."
BUILD=${1:-build}
[[ $BUILD = /* ]] || BUILD="$PWD/$BUILD"
export QN_BUILD="$BUILD"
# the test-only pages (editing surface, benchmark anchor) are built into build/e2e-web
(cd frontend && npx vite build -c vite.e2e.config.ts --logLevel warn) || { echo "0 passed, 1 failed"; exit 1; }
export QN_E2E_WEB="$PWD/build/e2e-web"
out=$(mktemp)
node --test --test-concurrency=1 --test-reporter=spec e2e/*.test.mjs 2>&1 | tee "$out"
pass=$(sed -nE 's/^ℹ pass ([0-9]+).*/\1/p' "$out" | tail -1)
fail=$(sed -nE 's/^ℹ fail ([0-9]+).*/\1/p' "$out" | tail -1)
cancelled=$(sed -nE 's/^ℹ cancelled ([0-9]+).*/\1/p' "$out" | tail -1)
rm -f "$out"
if [[ -z $pass || -z $fail ]]; then exit 1; fi
echo "$pass passed, $((fail + ${cancelled:-0})) failed"
[[ $((fail + ${cancelled:-0})) -eq 0 ]]
