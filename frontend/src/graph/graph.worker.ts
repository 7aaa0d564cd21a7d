// The graph engine in a worker: it simulates and draws on the canvas the window hands over, so
// a large graph never holds the window while it settles.
import type { EngineInit, EngineRehearsal, FromEngine, ToEngine } from "./engineLink";
import { canvasSurface } from "./engine";
import { runEngine } from "./engineLink";
import { rehearsalSteps } from "./rehearsal";

interface WorkerScope {
  postMessage(message: FromEngine, transfer?: Transferable[]): void;
  onmessage: ((event: MessageEvent<EngineInit | EngineRehearsal | ToEngine>) => void) | null;
  requestAnimationFrame?: (callback: () => void) => number;
  cancelAnimationFrame?: (handle: number) => void;
}

const scope = self as unknown as WorkerScope;
let receive: ((message: ToEngine) => void) | null = null;
/** The rehearsal under way, a step per task so that a canvas arriving meanwhile ends it. */
let rehearsal: Iterator<void> | null = null;

function rehearsalStep(): void {
  if (rehearsal && !rehearsal.next().done) setTimeout(rehearsalStep, 0);
  else rehearsal = null;
}

// Frames come from the worker's own animation frames where it has them, else a 60 Hz timer.
const clock = {
  request: (callback: () => void) => (scope.requestAnimationFrame ? scope.requestAnimationFrame(callback) : (setTimeout(callback, 16) as unknown as number)),
  cancel: (handle: number) => (scope.cancelAnimationFrame ? scope.cancelAnimationFrame(handle) : clearTimeout(handle)),
  now: () => performance.now(),
};

scope.onmessage = (event) => {
  const message = event.data;
  if (message.type === "rehearse") {
    // Waiting for a canvas: a run on a canvas of its own, dropped at the end.
    if (typeof OffscreenCanvas === "function") {
      rehearsal = rehearsalSteps(canvasSurface(new OffscreenCanvas(1280, 800)));
      setTimeout(rehearsalStep, 0);
    }
    return;
  }
  if (message.type === "init") {
    rehearsal = null;
    // A new canvas: the engine of the previous one (closed) stops.
    receive?.({ type: "stop" });
    const surface = canvasSurface(message.canvas);
    receive = runEngine(surface, (out, transfer) => scope.postMessage(out, transfer ?? []), message.options, clock, true);
    // Everything the window receives after this answer comes from the new canvas's engine.
    scope.postMessage({ type: "ready" });
    return;
  }
  receive?.(message);
};

scope.postMessage({ type: "ready" });
