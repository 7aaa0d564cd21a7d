#!/usr/bin/env bash
# The formula engine against LibreOffice Calc (headless); prints "N passed, N failed".
set -uo pipefail
cd "$(dirname "$0")/../../frontend" || { echo "0 passed, 1 failed"; exit 1; }
if ! command -v soffice >/dev/null; then echo "soffice is missing (scripts/deps.sh installs it)" >&2; echo "0 passed, 1 failed"; exit 1; fi
report=$(mktemp --suffix=.json)
npx vitest run --root ../tests/tables --reporter=default --reporter=json --outputFile="$report"
node -e '
const r = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
const failed = r.numFailedTests + (r.numRuntimeErrorTestSuites || 0);
console.log(`${r.numPassedTests} passed, ${failed} failed`);
' "$report"
rm -f "$report"
