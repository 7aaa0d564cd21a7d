#!/usr/bin/env bash
# Benchmarks of the document and PDF importers: a 100-page .docx against pandoc -t markdown on
# the same file (in Node), and the editable import of a 50-page text PDF per page against
# pdftotext, in headless Chromium with the modern pdf.js build and its worker as the web view runs
# them (bench/pdf-import-bench.mjs on the test-only bundle). Prints BENCH rows.
set -uo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  printf 'BENCH {"workload": "%s", "ours": null, "anchor": null, "unit": "ms", "target": "%s", "limit": %s, "error": "%s"}\n' "$1" "$2" "$3" "$4"
}
DOCX_ROW="import 100-page .docx into a page body"
PDF_ROW="editable import of a 50-page text PDF, per page (Chromium, pdf.js worker)"

make=frontend/src/import/fixtures/make.py
if ! python3 "$make" essay-docx 100 "$work/book" >/dev/null 2>&1; then
  fail "$DOCX_ROW" "≤ 1× anchor" '{"ratio": 1}' "could not generate the .docx (pandoc)"
  fail "$PDF_ROW" "≤ 5× anchor" '{"ratio": 5}' "could not generate the PDF"
  exit 0
fi
if ! python3 "$make" essay 56 "$work/paper" >/dev/null 2>&1; then
  fail "$PDF_ROW" "≤ 5× anchor" '{"ratio": 5}' "could not generate the PDF (LibreOffice)"
fi

now() { date +%s%N; }
# Median of three runs of a command, in milliseconds.
median_ms() {
  local times=()
  for _ in 1 2 3; do
    local t0; t0=$(now)
    "$@" >/dev/null 2>&1 || return 1
    times+=($(( ($(now) - t0) / 1000000 )))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n 2p
}

pandoc_ms=$(median_ms pandoc -t markdown "$work/book.docx") || pandoc_ms=""

out="$work/rows"
(cd frontend && BENCH_OUT="$out" BENCH_DOCX="$work/book.docx" ANCHOR_PANDOC_MS="$pandoc_ms" \
  npx vitest run --root ../bench --globals --environment node import.bench.test.ts >/dev/null 2>&1) || {
  echo "import benchmark failed" >&2
}
if [[ -s $out ]]; then cat "$out"; else
  fail "$DOCX_ROW" "≤ 1× anchor" '{"ratio": 1}' "the import benchmark did not run"
fi

if [[ -f $work/paper.pdf ]]; then
  # the page is part of the test-only bundle (frontend/e2e-pages, built into build/e2e-web)
  if (cd frontend && npx vite build -c vite.e2e.config.ts --logLevel warn >/dev/null 2>&1); then
    BENCH_PAGES_OUT="$PWD/build/e2e-web" node bench/pdf-import-bench.mjs "$work/paper.pdf" 5 ||
      fail "$PDF_ROW" "≤ 5× anchor" '{"ratio": 5}' "the PDF benchmark did not run"
  else
    fail "$PDF_ROW" "≤ 5× anchor" '{"ratio": 5}' "the benchmark page did not build"
  fi
fi
