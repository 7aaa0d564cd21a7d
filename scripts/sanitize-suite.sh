#!/usr/bin/env bash
# The checked build in its own folder (clang with AddressSanitizer and
# UndefinedBehaviorSanitizer, and the fuzzing harnesses), the C++ suite on it, then each
# fuzzing harness for QN_FUZZ_SECONDS (30 by default). Ends with "N passed, N failed" over
# the tests and the harnesses; a build that fails counts as one failure.
set -uo pipefail
cd "$(dirname "$0")/.."
CHECKED=${QN_CHECKED_BUILD:-build-checked}
if ! JOBS=${JOBS:-$(nproc)} bash scripts/checked-build.sh "$CHECKED"; then
  echo "the checked build failed"
  echo "0 passed, 1 failed"
  exit 1
fi
passed=0
failed=0
for step in "scripts/test-sanitize.sh $CHECKED" "scripts/fuzz.sh $CHECKED ${QN_FUZZ_SECONDS:-30}"; do
  log=$(mktemp)
  bash $step 2>&1 | tee "$log"
  line=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$log" | tail -1)
  rm -f "$log"
  if [[ -z $line ]]; then
    echo "--- $step printed no result line"
    failed=$((failed + 1))
    continue
  fi
  p=${line%% passed*}
  f=${line#*, }
  f=${f%% failed}
  passed=$((passed + p))
  failed=$((failed + f))
done
echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
