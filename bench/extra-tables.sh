#!/usr/bin/env bash
# Benchmarks of tables: the formula engine on the 500 × 8 grid, and keystroke to paint in a
# cell of that table in the editing surface (Chromium) against the same table of plain numbers.
# Prints BENCH rows.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(mktemp)
trap 'rm -f "$out"' EXIT
(cd frontend && BENCH_OUT="$out" npx vitest run --root ../bench --globals --pool forks tables.bench.test.ts >/dev/null 2>&1) || {
  echo 'BENCH {"workload": "tables: evaluate 500 × 8 formula grid (warm)", "ours": null, "anchor": null, "unit": "ms", "target": "≤ 16 ms (one frame)", "limit": {"max": 16}, "error": "benchmark run failed"}'
}
cat "$out"
# the page is part of the test-only bundle (frontend/e2e-pages, built into build/e2e-web)
if (cd frontend && npx vite build -c vite.e2e.config.ts --logLevel warn >/dev/null 2>&1); then
  BENCH_PAGES_OUT="$PWD/build/e2e-web" node bench/tables-keystroke.mjs
else
  echo 'BENCH {"workload": "tables: keystroke to paint in a cell of a 500 × 8 formula table, p95 (anchor: same table of plain numbers)", "ours": null, "anchor": null, "unit": "ms", "target": "≤ 1.5× anchor", "limit": {"ratio": 1.5}, "error": "benchmark page did not build"}'
fi
