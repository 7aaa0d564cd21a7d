#!/usr/bin/env bash
# The C++ suite on the checked build (AddressSanitizer and UndefinedBehaviorSanitizer): any
# memory error or undefined behaviour fails the test it happens in. Ends with
# "N passed, N failed".
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build-checked}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# GLib and fontconfig keep caches for the life of the process; they are not our leaks.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
bash scripts/suites/ctest.sh "$BUILD"
