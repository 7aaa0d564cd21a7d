// The graph engine's worker, started ahead: a view that is about to show a graph starts one
// while its data is still on the way, and the canvas takes it over once there. A closed canvas
// hands its worker back for the next one.
import type { EngineRehearsal } from "./engineLink";

export interface StartedWorker {
  worker: Worker;
  /** True once the worker's code runs; false when it could not start. */
  ready: Promise<boolean>;
}

let spare: StartedWorker | null = null;

/** Whether this browser can hand a canvas to a worker to draw on. */
export function canDrawInWorker(canvas?: HTMLCanvasElement): boolean {
  return (
    typeof Worker === "function" &&
    typeof OffscreenCanvas === "function" &&
    typeof HTMLCanvasElement === "function" &&
    typeof (canvas ?? HTMLCanvasElement.prototype).transferControlToOffscreen === "function"
  );
}

function start(): StartedWorker | null {
  let worker: Worker;
  try {
    worker = new Worker(new URL("./graph.worker.ts", import.meta.url), { type: "module" });
  } catch {
    return null;
  }
  const ready = new Promise<boolean>((resolve) => {
    worker.addEventListener("message", (event: MessageEvent<{ type?: string }>) => {
      if (event.data?.type === "ready") resolve(true);
    });
    worker.addEventListener("error", () => resolve(false));
  });
  return { worker, ready };
}

/**
 * Starts a worker for the next graph canvas, unless one is waiting already. With `rehearse`
 * (while the window is idle), a new worker also runs its engine once on a made-up graph, so the
 * first graph shown finds the engine's code compiled; a canvas that takes it meanwhile waits
 * for the rest of that run.
 */
export function warmGraphWorker(rehearse = false): void {
  if (spare || !canDrawInWorker()) return;
  spare = start();
  if (spare && rehearse) {
    const message: EngineRehearsal = { type: "rehearse" };
    spare.worker.postMessage(message);
  }
}

/** The waiting worker, or a new one; null when none can start. */
export function takeGraphWorker(): StartedWorker | null {
  const taken = spare ?? start();
  spare = null;
  return taken;
}

/** A worker whose canvas closed, kept for the next canvas (one is kept; others end). */
export function returnGraphWorker(started: StartedWorker): void {
  started.worker.onmessage = null;
  if (spare) started.worker.terminate();
  else spare = started;
}
