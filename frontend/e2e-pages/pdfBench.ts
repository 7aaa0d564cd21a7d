// Benchmark page of the editable PDF import: the app's importer with the modern pdf.js build and
// its worker from this bundle, as the web view runs them. The benchmark serves the PDF at
// `bench.pdf` and calls `window.pdfImportRuns(n)`: one untimed warm-up import (loading pdf.js and
// starting its worker), then n timed imports of the whole file.
import type { PdfEditableResult } from "../src/import/pdf/pdf";

const save = async (_bytes: Uint8Array, ext: string) => `assets/pdf-images/bench.${ext}`;

interface Runs {
  times: number[];
  pages: number;
  chars: number;
  fakeWorker: boolean;
}

async function runs(n: number): Promise<Runs> {
  const bytes = new Uint8Array(await (await fetch("bench.pdf")).arrayBuffer());
  const { importPdfEditable } = await import("../src/import");
  const check = (r: PdfEditableResult) => {
    if (!r.body.trim()) throw new Error("the import read no text");
    return r;
  };
  const first = check(await importPdfEditable(bytes, save, null));
  const times: number[] = [];
  for (let i = 0; i < n; i++) {
    const t = performance.now();
    check(await importPdfEditable(bytes, save, null));
    times.push(performance.now() - t);
  }
  // pdf.js falls back to parsing on this thread when its worker cannot start; that is not what the app runs.
  const fakeWorker = "pdfjsWorker" in globalThis;
  return { times, pages: first.pages, chars: first.body.length, fakeWorker };
}

(window as unknown as { pdfImportRuns: typeof runs }).pdfImportRuns = runs;
document.body.dataset.ready = "1";
