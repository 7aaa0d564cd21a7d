#!/usr/bin/env bash
# Configures and builds the checked build (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and the fuzzing harnesses) in BUILD (default build-checked).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build-checked}
JOBS=${JOBS:-$(nproc)}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DQN_SANITIZE=ON -DQN_FUZZ=ON >/dev/null
cmake --build "$BUILD" -j "$JOBS"
