// @vitest-environment node
import { afterEach, beforeEach, expect, test, vi } from "vitest";
import { setPdfJsLoader, withPdfWorker, type PdfJsModule } from "./pdfjs";

let workers: Array<{ id: number; destroyed: boolean }> = [];

beforeEach(() => {
  vi.useFakeTimers();
  workers = [];
  class PDFWorker {
    id = workers.length;
    destroyed = false;
    constructor() {
      workers.push(this);
    }
    destroy() {
      this.destroyed = true;
    }
  }
  setPdfJsLoader(async () => ({ PDFWorker }) as unknown as PdfJsModule);
});
afterEach(() => {
  vi.useRealTimers();
});

const idOf = (worker: unknown) => (worker as { id: number }).id;
const gate = () => {
  let open!: () => void;
  const opened = new Promise<void>((r) => (open = r));
  return { open, opened };
};

test("imports share one worker, which ends a minute after the last of them", async () => {
  const g = gate();
  const first = withPdfWorker(async (_p, w) => (await g.opened, idOf(w)));
  const second = withPdfWorker(async (_p, w) => idOf(w));
  expect(await second).toBe(0);
  g.open();
  expect(await first).toBe(0);
  await vi.advanceTimersByTimeAsync(59_000);
  expect(await withPdfWorker(async (_p, w) => idOf(w))).toBe(0);
  await vi.advanceTimersByTimeAsync(59_000);
  expect(workers[0].destroyed).toBe(false);
  await vi.advanceTimersByTimeAsync(2_000);
  expect(workers[0].destroyed).toBe(true);
  expect(await withPdfWorker(async (_p, w) => idOf(w))).toBe(1);
});

test("a failed import retires the worker once the imports still using it end; the next gets a new one", async () => {
  const g = gate();
  const running = withPdfWorker(async (_p, w) => (await g.opened, idOf(w)));
  await expect(withPdfWorker(async () => Promise.reject(new Error("Invalid PDF structure.")))).rejects.toThrow("Invalid PDF structure.");
  expect(workers[0].destroyed).toBe(false);
  expect(await withPdfWorker(async (_p, w) => idOf(w))).toBe(1);
  g.open();
  expect(await running).toBe(0);
  expect(workers[0].destroyed).toBe(true);
  expect(workers[1].destroyed).toBe(false);
});
