#!/usr/bin/env bash
# Tests of the test and benchmark drivers themselves (scripts/tests/*.test.mjs);
# prints "N passed, N failed".
set -uo pipefail
cd "$(dirname "$0")/../.."
out=$(mktemp)
node --test --test-reporter=spec scripts/tests/*.test.mjs 2>&1 | tee "$out"
pass=$(sed -nE 's/^ℹ pass ([0-9]+).*/\1/p' "$out" | tail -1)
fail=$(sed -nE 's/^ℹ fail ([0-9]+).*/\1/p' "$out" | tail -1)
rm -f "$out"
if [[ -z $pass || -z $fail ]]; then exit 1; fi
echo "$pass passed, $fail failed"
[[ $fail -eq 0 ]]
