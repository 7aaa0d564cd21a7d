// The graph canvas on the page: its input, size, colours and attributes, and the layout memory.
// The engine that simulates and draws runs in a worker on the transferred canvas where the
// browser allows it, so a large graph never holds the window; elsewhere (or when the worker
// cannot start) it runs in the window on animation frames, from the very same messages.
import { readGraphColors } from "./colors";
import { canvasSurface, type EngineOptions } from "./engine";
import { runEngine, type EngineInit, type FromEngine, type ToEngine } from "./engineLink";
import type { LayoutMemory } from "./layout";
import { graphPayload, payloadTransfer, type RememberedLayout } from "./payload";
import type { GraphData, GraphNode, GraphSettings } from "./types";
import { wheelFactor } from "./viewport";
import { canDrawInWorker, returnGraphWorker, takeGraphWorker, type StartedWorker } from "./workerPool";

export { reheatLevel } from "./engine";

export interface CanvasOptions {
  compact: boolean;
  centerId?: string;
  onOpen: (node: GraphNode) => void;
}

export class GraphCanvasController {
  private data: GraphData = { nodes: [], links: [] };
  private layoutKey: string | undefined;
  private pressId: number | null = null;
  private worker: StartedWorker | null = null;
  /** Whether the worker took the canvas (and can serve another once this one closes). */
  private transferred = false;
  /** Messages held until the worker has started; null once it runs (or without a worker). */
  private waiting: [ToEngine, Transferable[]][] | null = null;
  private deliver: ((message: ToEngine, transfer: Transferable[]) => void) | null = null;
  private readonly cleanups: (() => void)[] = [];
  private destroyed = false;

  constructor(
    private readonly canvas: HTMLCanvasElement,
    private readonly memory: LayoutMemory,
    private options: CanvasOptions,
  ) {
    if (canDrawInWorker(canvas)) this.startWorker();
    else this.runHere();
    this.listen();
  }

  destroy(): void {
    this.destroyed = true;
    this.send({ type: "stop" });
    if (this.worker && this.transferred) returnGraphWorker(this.worker);
    else this.worker?.worker.terminate();
    for (const cleanup of this.cleanups) cleanup();
  }

  private engineOptions(): EngineOptions {
    return { compact: this.options.compact, centerId: this.options.centerId };
  }

  private startWorker(): void {
    const started = takeGraphWorker();
    if (!started) return this.runHere();
    const { worker } = started;
    this.worker = started;
    this.waiting = [];
    // A worker that served another canvas may still have its messages on the way: only those
    // after the answer to this canvas's init are taken.
    let accepting = false;
    worker.onmessage = (event: MessageEvent<FromEngine>) => {
      if (event.data.type === "ready") accepting = this.transferred;
      else if (accepting) this.receive(event.data);
    };
    void started.ready.then((ok) => {
      if (this.destroyed || this.waiting === null) return;
      const held = this.waiting;
      this.waiting = null;
      if (ok) {
        const offscreen = this.canvas.transferControlToOffscreen();
        const init: EngineInit = { type: "init", canvas: offscreen, options: this.engineOptions() };
        worker.postMessage(init, [offscreen]);
        this.transferred = true;
        this.canvas.dataset.engine = "worker";
        this.deliver = (message, transfer) => worker.postMessage(message, transfer);
      } else {
        // A worker that could not start leaves the work to the window.
        worker.terminate();
        this.worker = null;
        this.runHere();
      }
      for (const [message, transfer] of held) this.deliver!(message, transfer);
    });
  }

  private runHere(): void {
    const surface = canvasSurface(this.canvas);
    const clock = {
      request: (callback: () => void) => requestAnimationFrame(callback),
      cancel: (handle: number) => cancelAnimationFrame(handle),
      now: () => performance.now(),
    };
    this.deliver = runEngine(surface, (message) => this.receive(message), this.engineOptions(), clock, false);
    this.canvas.dataset.engine = "window";
  }

  /** Sends a message to the engine; `transfer`: buffers handed over with it (not used again here). */
  private send(message: ToEngine, transfer: Transferable[] = []): void {
    if (this.waiting) this.waiting.push([message, transfer]);
    else this.deliver?.(message, transfer);
  }

  private receive(message: FromEngine): void {
    const canvas = this.canvas;
    switch (message.type) {
      case "open": {
        const node = this.data.nodes.find((candidate) => candidate.id === message.id);
        if (node && node.kind !== "missing") this.options.onOpen(node);
        return;
      }
      case "cursor":
        canvas.style.cursor = message.value;
        return;
      case "drawn":
        // The first frame with nodes is marked, for the benchmark of opening the graph.
        if (canvas.dataset.drawn !== "true") {
          canvas.dataset.drawn = "true";
          performance.mark("quillnest-graph-drawn");
        }
        return;
      case "settled":
        canvas.dataset.settled = String(message.value);
        return;
      case "remember": {
        if (!this.layoutKey) return;
        const { ids, xs, ys, text } = message;
        this.memory.rememberLists(this.layoutKey, { ids, xs, ys }, text ?? undefined);
      }
    }
  }

  setOptions(options: CanvasOptions): void {
    this.options = options;
    this.send({ type: "options", options: this.engineOptions() });
  }

  /** New nodes and links: positions carry over by node id; remembered ones are used at first. */
  setData(data: GraphData, layoutKey: string | undefined): void {
    const hadNodes = this.data.nodes.length > 0;
    this.layoutKey = layoutKey;
    let remembered: RememberedLayout | null = null;
    if (!hadNodes && layoutKey) {
      const stored = this.memory.get(layoutKey);
      if (stored && stored.size) {
        remembered = { ids: [], xs: new Float64Array(stored.size), ys: new Float64Array(stored.size) };
        for (const [id, point] of stored) {
          remembered.xs[remembered.ids.length] = point.x;
          remembered.ys[remembered.ids.length] = point.y;
          remembered.ids.push(id);
        }
      }
    }
    const graph = graphPayload(data.nodes, data.links);
    const ids = new Set(graph.ids);
    const links = data.links.filter((link) => ids.has(link.source) && ids.has(link.target));
    this.data = { nodes: data.nodes, links };
    const transfer = payloadTransfer(graph);
    if (remembered) transfer.push(remembered.xs.buffer, remembered.ys.buffer);
    this.send({ type: "data", graph, remembered }, transfer);
    this.canvas.setAttribute("aria-label", `Graph of ${data.nodes.length} nodes and ${links.length} links`);
    this.canvas.dataset.layout = remembered ? "restored" : hadNodes ? "kept" : "fresh";
  }

  setSettings(settings: GraphSettings): void {
    this.send({ type: "settings", settings });
  }

  /** Lays the graph out again from scratch and forgets the remembered layout. */
  rearrange(): void {
    if (this.layoutKey) this.memory.forget(this.layoutKey);
    this.send({ type: "rearrange" });
  }

  private point(event: MouseEvent): { sx: number; sy: number } {
    const rect = this.canvas.getBoundingClientRect();
    return { sx: event.clientX - rect.left, sy: event.clientY - rect.top };
  }

  private onPointerDown = (event: PointerEvent) => {
    if (event.button !== 0) return;
    this.canvas.setPointerCapture?.(event.pointerId);
    this.pressId = event.pointerId;
    this.send({ type: "down", ...this.point(event) });
  };

  private onPointerMove = (event: PointerEvent) => {
    if (this.pressId !== null && this.pressId !== event.pointerId) return;
    this.send({ type: "move", ...this.point(event) });
  };

  private onPointerUp = (event: PointerEvent) => {
    if (this.pressId === null || this.pressId !== event.pointerId) return;
    this.canvas.releasePointerCapture?.(event.pointerId);
    this.pressId = null;
    this.send({ type: "up" });
  };

  private onPointerLeave = () => {
    if (this.pressId === null) this.send({ type: "leave" });
  };

  private onWheel = (event: WheelEvent) => {
    event.preventDefault();
    event.stopPropagation();
    this.send({ type: "wheel", ...this.point(event), factor: wheelFactor(event.deltaY, event.deltaMode, event.ctrlKey) });
  };

  private onDoubleClick = (event: MouseEvent) => {
    this.send({ type: "dblclick", ...this.point(event) });
  };

  private resize(): void {
    const rect = this.canvas.getBoundingClientRect();
    this.send({ type: "resize", width: rect.width, height: rect.height, dpr: window.devicePixelRatio || 1 });
  }

  private listen(): void {
    const canvas = this.canvas;
    const on = <K extends keyof HTMLElementEventMap>(type: K, handler: (event: HTMLElementEventMap[K]) => void, options?: AddEventListenerOptions) => {
      canvas.addEventListener(type, handler, options);
      this.cleanups.push(() => canvas.removeEventListener(type, handler, options));
    };
    on("pointerdown", this.onPointerDown);
    on("pointermove", this.onPointerMove);
    on("pointerup", this.onPointerUp);
    on("pointercancel", this.onPointerUp);
    on("pointerleave", this.onPointerLeave);
    on("wheel", this.onWheel, { passive: false });
    on("dblclick", this.onDoubleClick);
    canvas.style.cursor = "grab";
    this.send({ type: "colors", colors: readGraphColors() });
    if (typeof ResizeObserver === "function") {
      const observer = new ResizeObserver(() => this.resize());
      observer.observe(canvas);
      this.cleanups.push(() => observer.disconnect());
    }
    this.resize();
    if (typeof MutationObserver === "function") {
      const observer = new MutationObserver(() => this.send({ type: "colors", colors: readGraphColors() }));
      observer.observe(document.documentElement, { attributes: true, attributeFilter: ["class", "style"] });
      this.cleanups.push(() => observer.disconnect());
    }
  }
}
