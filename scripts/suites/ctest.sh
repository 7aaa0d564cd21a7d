#!/usr/bin/env bash
# C++ tests through CTest; prints "N passed, N failed".
set -uo pipefail
BUILD=${1:-build}
out=$(mktemp)
ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" 2>&1 | tee "$out"
summary=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$out" | tail -1)
none=$(grep -c 'No tests were found' "$out")
rm -f "$out"
if [[ -z $summary ]]; then
  [[ $none -gt 0 ]] && echo "0 passed, 0 failed"
  exit 1
fi
failed=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$summary")
total=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$summary")
echo "$((total - failed)) passed, $failed failed"
