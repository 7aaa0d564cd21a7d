#!/usr/bin/env bash
# Front-end unit tests through Vitest; prints "N passed, N failed".
set -uo pipefail
cd "$(dirname "$0")/../../frontend" || { echo "0 passed, 0 failed"; exit 0; }
if ! grep -q '"vitest"' package.json 2>/dev/null; then echo "0 passed, 0 failed"; exit 0; fi
report=$(mktemp --suffix=.json)
npx vitest run --passWithNoTests --reporter=default --reporter=json --outputFile="$report"
node -e '
const r = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
const failed = r.numFailedTests + (r.numRuntimeErrorTestSuites || 0);
console.log(`${r.numPassedTests} passed, ${failed} failed`);
' "$report"
rm -f "$report"
