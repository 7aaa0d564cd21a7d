#!/usr/bin/env bash
# Benchmarks of the document and PDF importers (front end, in Node): a 100-page .docx against
# pandoc -t markdown on the same file, and a 50-page text PDF per page against pdftotext.
# Prints BENCH rows.
set -uo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  printf 'BENCH {"workload": "%s", "ours": null, "anchor": null, "unit": "ms", "target": "%s", "limit": %s, "error": "%s"}\n' "$1" "$2" "$3" "$4"
}
DOCX_ROW="import 100-page .docx into a page body"
PDF_ROW="editable import of a 50-page text PDF, per page"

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
pdf_pages=""
pdftotext_ms=""
if [[ -f $work/paper.pdf ]]; then
  pdf_pages=$(pdfinfo "$work/paper.pdf" 2>/dev/null | awk '/^Pages:/ {print $2}')
  pdftotext_ms=$(median_ms pdftotext "$work/paper.pdf" -) || pdftotext_ms=""
fi

out="$work/rows"
(cd frontend && BENCH_OUT="$out" BENCH_DOCX="$work/book.docx" BENCH_PDF="$work/paper.pdf" BENCH_PDF_PAGES="$pdf_pages" \
  ANCHOR_PANDOC_MS="$pandoc_ms" ANCHOR_PDFTOTEXT_MS="$pdftotext_ms" \
  npx vitest run --root ../bench --globals --environment node import.bench.test.ts >/dev/null 2>&1) || {
  echo "import benchmark failed" >&2
}
if [[ -s $out ]]; then cat "$out"; else
  fail "$DOCX_ROW" "≤ 1× anchor" '{"ratio": 1}' "the import benchmark did not run"
  fail "$PDF_ROW" "≤ 5× anchor" '{"ratio": 5}' "the import benchmark did not run"
fi
