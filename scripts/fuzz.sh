#!/usr/bin/env bash
# Runs every fuzzing harness of a checked build (see `make fuzz`) for SECONDS each, from
# its seed corpus in fuzz/corpus/<name> plus what earlier runs found (kept in the build),
# with the words of fuzz/<name>.dict when there is one.
# A harness that stops early (a crash, a leak, an abort, a time-out) is a failure; its
# input is written to BUILD/fuzz-artifacts/. Ends with "N passed, N failed".
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build-checked}
SECONDS_EACH=${2:-30}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
passed=0
failed=0
mkdir -p "$BUILD/fuzz-artifacts"
shopt -s nullglob
harnesses=("$BUILD"/fuzz/qn_fuzz_*)
if [[ ${#harnesses[@]} -eq 0 ]]; then
  echo "no fuzzing harnesses in $BUILD/fuzz"
  echo "0 passed, 1 failed"
  exit 1
fi
for exe in "${harnesses[@]}"; do
  name=$(basename "$exe")
  name=${name#qn_fuzz_}
  found="$BUILD/fuzz-corpus/$name"
  mkdir -p "$found"
  log="$BUILD/fuzz-artifacts/$name.log"
  dict=()
  [[ -f fuzz/$name.dict ]] && dict=(-dict="fuzz/$name.dict")
  if "$exe" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      "${dict[@]+"${dict[@]}"}" -artifact_prefix="$BUILD/fuzz-artifacts/$name-" "$found" \
      "fuzz/corpus/$name" >"$log" 2>&1; then
    runs=$(grep -Eo 'Done [0-9]+ runs' "$log" | tail -1)
    echo "ok   $name (${runs:-no count}, corpus $(ls "$found" | wc -l))"
    passed=$((passed + 1))
  else
    echo "FAIL $name: see $log"
    grep -E 'ERROR|runtime error|==[0-9]+==|Test unit written' "$log" | head -5
    failed=$((failed + 1))
  fi
done
echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
