// The live graph on one canvas: the simulation, the view (pan, scale, fit easing), the focus
// fade, pointer and wheel input, and a redraw on the animation frames where something changed.
// Ticks run within a time budget per frame, so a large graph never holds the window for long.
import { readGraphColors, type GraphColors } from "./colors";
import { drawGraph, hitTest, nodeRadius, type SceneLink, type SceneNode } from "./draw";
import type { LayoutMemory } from "./layout";
import { movePress, releaseOpens, startPress, type Press } from "./pointer";
import { createSimulation, forcesFromSettings, type KnownPosition, type Simulation } from "./simulation";
import type { GraphData, GraphNode, GraphSettings } from "./types";
import { fitView, wheelFactor, zoomAt, type View } from "./viewport";

/** Time a frame may spend on the simulation before the tick continues in the next frame. */
const TICK_BUDGET_MS = 12;

export interface CanvasOptions {
  compact: boolean;
  centerId?: string;
  onOpen: (node: GraphNode) => void;
}

/** The reheat level after new data: small when positions were known, full for a first layout. */
export function reheatLevel(hadCurrent: boolean, remembered: boolean, someUnplaced: boolean): number {
  if (remembered) return someUnplaced ? 0.3 : 0.05;
  if (!hadCurrent) return 1;
  return someUnplaced ? 0.5 : 0.15;
}

export class GraphCanvasController {
  readonly sim: Simulation = createSimulation();
  private ctx: CanvasRenderingContext2D | null;
  private data: GraphData = { nodes: [], links: [] };
  private sceneNodes: SceneNode[] = [];
  private sceneLinks: SceneLink[] = [];
  private neighbours: number[][] = [];
  private settings: GraphSettings | null = null;
  private layoutKey: string | undefined;
  private view: View = { x: 0, y: 0, k: 1 };
  private sized = false;
  private width = 0;
  private height = 0;
  private dpr = 1;
  private fitMode = true;
  private jumpToFit = false;
  private hover = -1;
  private dragged = -1;
  private press: (Press & { pointerId: number; lastX: number; lastY: number; node: number }) | null = null;
  private fade = 0;
  private dirty = true;
  private wasRunning = false;
  private frameId = 0;
  private colors: GraphColors;
  private readonly cleanups: (() => void)[] = [];

  constructor(
    private readonly canvas: HTMLCanvasElement,
    private readonly memory: LayoutMemory,
    private options: CanvasOptions,
  ) {
    this.ctx = canvas.getContext("2d");
    this.colors = readGraphColors();
    this.listen();
    this.frameId = requestAnimationFrame(this.frame);
  }

  destroy(): void {
    cancelAnimationFrame(this.frameId);
    for (const cleanup of this.cleanups) cleanup();
  }

  setOptions(options: CanvasOptions): void {
    if (options.centerId !== this.options.centerId) this.dirty = true;
    this.options = options;
  }

  /** New nodes and links: positions carry over by node id; remembered ones are used at first. */
  setData(data: GraphData, layoutKey: string | undefined): void {
    this.layoutKey = layoutKey;
    const current = new Map<string, KnownPosition>();
    for (const node of this.sim.nodes) current.set(node.id, { x: node.x, y: node.y, vx: node.vx, vy: node.vy });
    const hadCurrent = current.size > 0;
    let positions: ReadonlyMap<string, KnownPosition> = current;
    let remembered = false;
    if (!hadCurrent && layoutKey) {
      const stored = this.memory.get(layoutKey);
      if (stored && stored.size) {
        positions = stored;
        remembered = true;
        this.jumpToFit = true;
      }
    }
    const index = new Map(data.nodes.map((node, i) => [node.id, i]));
    const links = data.links.filter((link) => index.has(link.source) && index.has(link.target));
    this.data = { nodes: data.nodes, links };
    this.sim.setGraph(
      data.nodes.map((node) => node.id),
      links,
      positions,
    );
    this.sceneLinks = links.map((link) => ({ source: index.get(link.source)!, target: index.get(link.target)!, dotted: link.kind === "link" }));
    this.neighbours = data.nodes.map(() => []);
    for (const link of this.sceneLinks) {
      this.neighbours[link.source].push(link.target);
      this.neighbours[link.target].push(link.source);
    }
    this.buildSceneNodes();
    this.hover = -1;
    this.dragged = -1;
    this.press = null;
    const someUnplaced = data.nodes.some((node) => !positions.has(node.id));
    const level = reheatLevel(hadCurrent, remembered, someUnplaced);
    // A canvas's first graph starts at its own level: a restored layout must not be shaken
    // loose by a simulation that starts hot.
    if (hadCurrent) this.sim.reheat(level);
    else this.sim.alpha = level;
    this.canvas.setAttribute("aria-label", `Graph of ${data.nodes.length} nodes and ${links.length} links`);
    this.canvas.dataset.layout = remembered ? "restored" : hadCurrent ? "kept" : "fresh";
    this.dirty = true;
  }

  setSettings(settings: GraphSettings): void {
    const previous = this.settings;
    this.settings = settings;
    const forces = forcesFromSettings(settings);
    const f = this.sim.forces;
    if (previous && (f.center !== forces.center || f.repel !== forces.repel || f.link !== forces.link || f.distance !== forces.distance)) {
      this.sim.forces = forces;
      this.sim.reheat(0.3);
    } else {
      this.sim.forces = forces;
    }
    if (!previous || previous.nodeSize !== settings.nodeSize) this.buildSceneNodes();
    this.dirty = true;
  }

  /** Lays the graph out again from scratch and forgets the remembered layout. */
  rearrange(): void {
    if (this.layoutKey) this.memory.forget(this.layoutKey);
    this.sim.replace();
    this.sim.reheat(1);
    this.fitMode = true;
    this.dirty = true;
  }

  private buildSceneNodes(): void {
    const size = this.settings?.nodeSize ?? 1;
    this.sceneNodes = this.data.nodes.map((node) => ({
      label: node.label,
      kind: node.kind,
      color: node.color,
      radius: nodeRadius(node.degree, node.kind, size),
    }));
  }

  private fit(): View | null {
    const bounds = this.sim.bounds();
    return bounds && this.width > 0 ? fitView(bounds, this.width, this.height, this.options.compact) : null;
  }

  private remember(): void {
    if (!this.layoutKey) return;
    this.memory.remember(
      this.layoutKey,
      this.sim.nodes.map((node) => [node.id, { x: node.x, y: node.y }]),
    );
  }

  private readonly frame = () => {
    this.frameId = requestAnimationFrame(this.frame);
    let changed = this.dirty;
    this.dirty = false;
    const sim = this.sim;
    if (sim.running && sim.nodes.length) {
      const start = performance.now();
      if (sim.tickUntil(start + TICK_BUDGET_MS, () => performance.now())) changed = true;
      this.wasRunning = true;
    }
    const running = sim.running && sim.nodes.length > 0;
    if (this.wasRunning && !running) {
      this.wasRunning = false;
      this.remember();
    }
    const settled = running ? "false" : "true";
    if (this.canvas.dataset.settled !== settled) this.canvas.dataset.settled = settled;
    if (this.jumpToFit) {
      this.jumpToFit = false;
      const target = this.fit();
      if (target) this.view = target;
      changed = true;
    }
    if (this.fitMode) {
      const target = this.fit();
      if (target) {
        const dx = (target.x - this.view.x) * 0.12;
        const dy = (target.y - this.view.y) * 0.12;
        const dk = (target.k - this.view.k) * 0.12;
        this.view = { x: this.view.x + dx, y: this.view.y + dy, k: this.view.k + dk };
        if (Math.abs(dx) + Math.abs(dy) + 100 * Math.abs(dk) > 0.05) changed = true;
        if (!running && Math.abs(target.k - this.view.k) <= 0.002) this.fitMode = false;
      }
    }
    const focused = this.dragged >= 0 || this.hover >= 0;
    const goal = focused ? 1 : 0;
    if (this.fade !== goal) {
      this.fade += (goal - this.fade) * 0.25;
      if (Math.abs(goal - this.fade) < 0.01) this.fade = goal;
      changed = true;
    }
    if (changed) this.draw();
  };

  private draw(): void {
    const ctx = this.ctx;
    if (!ctx || !this.sized || !this.settings) return;
    const centerId = this.options.centerId;
    drawGraph(ctx, {
      nodes: this.sceneNodes,
      positions: this.sim.nodes,
      links: this.sceneLinks,
      neighbours: this.neighbours,
      view: this.view,
      width: this.width,
      height: this.height,
      dpr: this.dpr,
      colors: this.colors,
      focus: this.dragged >= 0 ? this.dragged : this.hover,
      center: centerId ? this.data.nodes.findIndex((node) => node.id === centerId) : -1,
      fade: this.fade,
      showArrows: this.settings.showArrows,
      linkThickness: this.settings.linkThickness,
      textFade: this.settings.textFade,
      compact: this.options.compact,
    });
    // The first frame with nodes is marked, for the benchmark of opening the graph.
    if (this.data.nodes.length && this.canvas.dataset.drawn !== "true") {
      this.canvas.dataset.drawn = "true";
      performance.mark("quillnest-graph-drawn");
    }
  }

  private resize(width: number, height: number): void {
    this.dpr = window.devicePixelRatio || 1;
    this.width = width;
    this.height = height;
    this.canvas.width = Math.max(1, Math.round(width * this.dpr));
    this.canvas.height = Math.max(1, Math.round(height * this.dpr));
    if (!this.sized && width > 0) {
      this.sized = true;
      this.view = { x: width / 2, y: height / 2, k: this.options.compact ? 0.8 : 1 };
    }
    this.dirty = true;
  }

  private world(event: PointerEvent | WheelEvent | MouseEvent): { sx: number; sy: number; x: number; y: number } {
    const rect = this.canvas.getBoundingClientRect();
    const sx = event.clientX - rect.left;
    const sy = event.clientY - rect.top;
    return { sx, sy, x: (sx - this.view.x) / this.view.k, y: (sy - this.view.y) / this.view.k };
  }

  private nodeAt(event: PointerEvent | MouseEvent): number {
    const p = this.world(event);
    return hitTest(this.sceneNodes, this.sim.nodes, p.x, p.y, this.view.k);
  }

  private setHover(index: number): void {
    if (index === this.hover) return;
    this.hover = index;
    this.canvas.style.cursor = index >= 0 && this.sceneNodes[index].kind !== "missing" ? "pointer" : "grab";
    this.dirty = true;
  }

  private onPointerDown = (event: PointerEvent) => {
    if (event.button !== 0) return;
    this.canvas.setPointerCapture?.(event.pointerId);
    const node = this.nodeAt(event);
    const p = this.world(event);
    if (node >= 0) {
      const simNode = this.sim.nodes[node];
      simNode.fx = simNode.x;
      simNode.fy = simNode.y;
    }
    this.press = { ...startPress(p.sx, p.sy, node >= 0 ? this.sim.nodes[node].id : null), pointerId: event.pointerId, lastX: p.sx, lastY: p.sy, node };
  };

  private onPointerMove = (event: PointerEvent) => {
    const press = this.press;
    if (!press || press.pointerId !== event.pointerId) {
      if (!press) this.setHover(this.nodeAt(event));
      return;
    }
    const p = this.world(event);
    const wasDragging = press.dragging;
    const next = movePress(press, p.sx, p.sy);
    this.press = { ...press, ...next, lastX: p.sx, lastY: p.sy };
    if (!next.dragging) return;
    if (press.node >= 0) {
      if (!wasDragging) {
        this.dragged = press.node;
        this.sim.alphaTarget = 0.3;
        this.sim.reheat(0.3);
      }
      const simNode = this.sim.nodes[press.node];
      simNode.fx = p.x;
      simNode.fy = p.y;
    } else {
      this.view = { ...this.view, x: this.view.x + (p.sx - press.lastX), y: this.view.y + (p.sy - press.lastY) };
      this.fitMode = false;
    }
    this.dirty = true;
  };

  private onPointerUp = (event: PointerEvent) => {
    const press = this.press;
    if (!press || press.pointerId !== event.pointerId) return;
    this.canvas.releasePointerCapture?.(event.pointerId);
    this.press = null;
    if (press.node >= 0) {
      const simNode = this.sim.nodes[press.node];
      if (simNode) {
        simNode.fx = null;
        simNode.fy = null;
      }
      if (press.dragging) {
        this.dragged = -1;
        this.sim.alphaTarget = 0;
      }
    }
    if (releaseOpens(press)) {
      const node = this.data.nodes[press.node];
      if (node && node.kind !== "missing") this.options.onOpen(node);
    }
    this.dirty = true;
  };

  private onPointerLeave = () => {
    if (!this.press) this.setHover(-1);
  };

  private onWheel = (event: WheelEvent) => {
    event.preventDefault();
    event.stopPropagation();
    const p = this.world(event);
    this.view = zoomAt(this.view, wheelFactor(event.deltaY, event.deltaMode, event.ctrlKey), p.sx, p.sy);
    this.fitMode = false;
    this.dirty = true;
  };

  private onDoubleClick = (event: MouseEvent) => {
    if (this.nodeAt(event) >= 0) return;
    this.fitMode = true;
    this.sim.reheat(0.05);
    this.dirty = true;
  };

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
    if (typeof ResizeObserver === "function") {
      const observer = new ResizeObserver(() => {
        const rect = canvas.getBoundingClientRect();
        this.resize(rect.width, rect.height);
      });
      observer.observe(canvas);
      this.cleanups.push(() => observer.disconnect());
    }
    const rect = canvas.getBoundingClientRect();
    this.resize(rect.width, rect.height);
    if (typeof MutationObserver === "function") {
      const observer = new MutationObserver(() => {
        this.colors = readGraphColors();
        this.dirty = true;
      });
      observer.observe(document.documentElement, { attributes: true, attributeFilter: ["class", "style"] });
      this.cleanups.push(() => observer.disconnect());
    }
  }
}
