#!/usr/bin/env bash
# Benchmarks of the diagram editor in Chromium: opening a 500-shape, 600-connector diagram in the
# full editor, and dragging one of its shapes (frame time p95). Prints BENCH rows.
set -euo pipefail
cd "$(dirname "$0")/.."
# the page is part of the test-only bundle (frontend/e2e-pages, built into build/e2e-web)
if (cd frontend && npx vite build -c vite.e2e.config.ts --logLevel warn >/dev/null 2>&1); then
  BENCH_PAGES_OUT="$PWD/build/e2e-web" node bench/diagram-bench.mjs
else
  for w in "open a 500-shape, 600-connector diagram in the full editor (cold, first opening)|300" "open a 500-shape, 600-connector diagram in the full editor (warm, median of 5)|300" "drag one shape in a 500-shape, 600-connector diagram, frame time p95|16"; do
    echo "BENCH {\"workload\": \"diagram: ${w%|*}\", \"ours\": null, \"anchor\": null, \"unit\": \"ms\", \"target\": \"≤ ${w#*|} ms\", \"limit\": {\"max\": ${w#*|}}, \"error\": \"benchmark page did not build\"}"
  done
fi
