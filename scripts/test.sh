#!/usr/bin/env bash
# Runs every test suite and ends with one line "N passed, N failed".
# Each suite is a command whose output ends with its own "N passed, N failed" line;
# a suite that prints no such line (it crashed) or ran no test at all ("0 passed, 0 failed")
# counts as one failure. QN_SUITES names another folder of suites (the tests of this script).
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
export QN_BUILD="$PWD/$BUILD"
DIR=${QN_SUITES:-scripts/suites}

SUITES=(
  "C++ unit tests|bash $DIR/ctest.sh $BUILD"
  "front-end unit tests|bash $DIR/vitest.sh"
)
# Later suites register themselves here (end-to-end, desktop smoke).
for extra in "$DIR"/extra-*.sh; do
  [[ -e $extra ]] && SUITES+=("$(basename "$extra" .sh)|bash $extra $BUILD")
done

total_pass=0
total_fail=0
for entry in "${SUITES[@]}"; do
  name=${entry%%|*}
  cmd=${entry#*|}
  echo "=== $name"
  log=$(mktemp)
  bash -c "$cmd" 2>&1 | tee "$log"
  line=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$log" | tail -1)
  if [[ -z $line ]]; then
    echo "--- $name printed no result line: counted as 1 failure"
    total_fail=$((total_fail + 1))
  else
    p=${line%% passed*}
    f=${line#*, }
    f=${f%% failed}
    total_pass=$((total_pass + p))
    total_fail=$((total_fail + f))
    if [[ $p -eq 0 && $f -eq 0 ]]; then
      echo "--- $name ran no test: counted as 1 failure"
      total_fail=$((total_fail + 1))
    fi
  fi
  rm -f "$log"
done
echo "$total_pass passed, $total_fail failed"
[[ $total_fail -eq 0 ]]
