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

type PdfWorker = InstanceType<PdfJsModule["PDFWorker"]>;
interface Lease {
  worker: PdfWorker;
  users: number;
  retired: boolean;
  idle?: ReturnType<typeof setTimeout>;
}

/** How long the parsing worker is kept after the last import, so the next one starts at once. */
const WORKER_IDLE_MS = 60_000;
let lease: Lease | null = null;

/**
 * Runs `use` with pdf.js and its parsing worker. The worker is shared by the imports that follow
 * each other (starting one costs more than reading many pages) and ended a minute after the last;
 * an import that fails retires it, so a file that upset the worker never reaches the next import.
 */
export async function withPdfWorker<T>(use: (pdfjs: PdfJsModule, worker: PdfWorker) => Promise<T>): Promise<T> {
  const pdfjs = await loadPdfJs();
  const held = (lease ??= { worker: new pdfjs.PDFWorker(), users: 0, retired: false });
  clearTimeout(held.idle);
  held.users++;
  try {
    return await use(pdfjs, held.worker);
  } catch (e) {
    held.retired = true;
    throw e;
  } finally {
    held.users--;
    if (held.retired && lease === held) lease = null;
    if (held.users === 0) {
      if (held.retired) held.worker.destroy();
      else {
        held.idle = setTimeout(() => {
          if (lease === held) lease = null;
          held.worker.destroy();
        }, WORKER_IDLE_MS);
        (held.idle as { unref?: () => void }).unref?.();
      }
    }
  }
}

/** Replaces how pdf.js is loaded (Node tests load its legacy build). */
export function setPdfJsLoader(load: () => Promise<PdfJsModule>): void {
  loader = load;
  loaded = null;
  if (lease) {
    lease.retired = true;
    if (lease.users === 0) {
      clearTimeout(lease.idle);
      lease.worker.destroy();
    }
    lease = null;
  }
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
