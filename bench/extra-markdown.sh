#!/usr/bin/env bash
# Benchmarks of the page-body Markdown dialect (front end); prints BENCH rows.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(mktemp)
trap 'rm -f "$out"' EXIT
(cd frontend && BENCH_OUT="$out" npx vitest run --root ../bench --globals --environment happy-dom markdown.bench.test.ts >/dev/null 2>&1) || {
  echo "markdown benchmark failed" >&2
  (cd frontend && npx vitest run --root ../bench --globals --environment happy-dom markdown.bench.test.ts 2>&1 | tail -20) >&2
  exit 1
}
cat "$out"
