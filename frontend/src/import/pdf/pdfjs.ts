// Loading pdf.js for the page: its worker is a file of the app's own bundle, and the engine
// reads streams with async iteration, which this platform's web view lacks.
import type * as PdfJs from "pdfjs-dist";

export type PdfJsModule = typeof PdfJs;

let loader: () => Promise<PdfJsModule> = async () => {
  installStreamIteration();
  const [pdfjs, worker] = await Promise.all([import("pdfjs-dist"), import("pdfjs-dist/build/pdf.worker.min.mjs?url")]);
  pdfjs.GlobalWorkerOptions.workerSrc = worker.default;
  return pdfjs;
};
let loaded: Promise<PdfJsModule> | null = null;

/** The pdf.js module, loaded once. */
export function loadPdfJs(): Promise<PdfJsModule> {
  loaded ??= loader().catch((e) => {
    loaded = null;
    throw e;
  });
  return loaded;
}

/** Replaces how pdf.js is loaded (Node tests load its legacy build). */
export function setPdfJsLoader(load: () => Promise<PdfJsModule>): void {
  loader = load;
  loaded = null;
}

/** Adds async iteration to ReadableStream where the platform lacks it. */
export function installStreamIteration(): void {
  const proto = (globalThis.ReadableStream as unknown as { prototype: Record<symbol, unknown> } | undefined)?.prototype;
  if (!proto || proto[Symbol.asyncIterator]) return;
  proto[Symbol.asyncIterator] = async function* (this: ReadableStream) {
    const reader = this.getReader();
    try {
      for (;;) {
        const { done, value } = await reader.read();
        if (done) return;
        yield value;
      }
    } finally {
      reader.releaseLock();
    }
  };
}
