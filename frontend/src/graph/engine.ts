// The live graph without the page: the simulation, the view (pan, scale, fit easing), the focus
// fade, pointer input in canvas coordinates and drawing, one animation frame at a time. It runs
// in a worker on a transferred canvas, or in the window where workers cannot draw; either way
// it sees the same messages and gives the same positions.
import type { GraphColors } from "./colors";
import { drawGraph, hitTest, nodeRadius, type SceneLink, type SceneNode } from "./draw";
import { movePress, releaseOpens, startPress, type Press } from "./pointer";
import { createSimulation, forcesFromSettings, type KnownPosition, type Simulation } from "./simulation";
import type { GraphNode, GraphSettings } from "./types";
import { payloadNodes, type GraphPayload } from "./payload";
import { fitView, zoomAt, type View } from "./viewport";

/** What the engine tells the window. */
export interface EngineEvents {
  /** A click on a node other than a missing page. */
  open(id: string): void;
  cursor(value: "pointer" | "grab"): void;
  /** The first frame with nodes was drawn. */
  drawn(): void;
  settled(value: boolean): void;
  /** The simulation stopped: the positions to remember, in node order. */
  remember(ids: string[], xs: Float64Array, ys: Float64Array): void;
}

/** Where the engine draws: a 2D context and a way to size its backing store. */
export interface Surface {
  ctx: CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D | null;
  setSize(width: number, height: number): void;
}

/** The surface of a canvas, in the window or transferred to a worker. */
export function canvasSurface(canvas: HTMLCanvasElement | OffscreenCanvas): Surface {
  return {
    ctx: canvas.getContext("2d") as Surface["ctx"],
    setSize(width: number, height: number) {
      canvas.width = width;
      canvas.height = height;
    },
  };
}

/** A node as the engine needs it (no entry). */
export type EngineNode = Pick<GraphNode, "id" | "label" | "kind" | "degree" | "color">;

export interface EngineOptions {
  compact: boolean;
  centerId?: string;
}

/**
 * Time a frame may spend on the simulation before the tick continues in the next frame: in the
 * window 12 ms, less when drawing takes long, so that a frame stays well under 50 ms; in a worker
 * at least as long as drawing takes, so that a large graph settles at the same pace as it draws.
 */
const TICK_BUDGET_MS = 12;
const FRAME_BUDGET_MS = 32;
const MIN_TICK_BUDGET_MS = 4;
const MAX_WORKER_TICK_BUDGET_MS = 80;

export function tickBudget(drawMs: number, inWorker: boolean): number {
  if (inWorker) return Math.min(MAX_WORKER_TICK_BUDGET_MS, Math.max(TICK_BUDGET_MS, drawMs));
  return Math.max(MIN_TICK_BUDGET_MS, Math.min(TICK_BUDGET_MS, FRAME_BUDGET_MS - drawMs));
}

/** The reheat level after new data: small when positions were known, full for a first layout. */
export function reheatLevel(hadCurrent: boolean, remembered: boolean, someUnplaced: boolean): number {
  if (remembered) return someUnplaced ? 0.3 : 0.05;
  if (!hadCurrent) return 1;
  return someUnplaced ? 0.5 : 0.15;
}

export class GraphEngine {
  readonly sim: Simulation = createSimulation();
  private nodes: EngineNode[] = [];
  private sceneNodes: SceneNode[] = [];
  private sceneLinks: SceneLink[] = [];
  private neighbours: number[][] = [];
  private settings: GraphSettings | null = null;
  private colors: GraphColors | null = null;
  private view: View = { x: 0, y: 0, k: 1 };
  private sized = false;
  private width = 0;
  private height = 0;
  private dpr = 1;
  private fitMode = true;
  private jumpToFit = false;
  private hover = -1;
  private dragged = -1;
  private press: (Press & { lastX: number; lastY: number; node: number }) | null = null;
  private fade = 0;
  private dirty = true;
  private wasRunning = false;
  private settledShown: boolean | null = null;
  /** New data not drawn yet: its first frame shows the starting positions before any tick. */
  private fresh = false;
  private drawnOnce = false;
  private cursorShown: "pointer" | "grab" = "grab";
  /** How long drawing took lately (a running average), in ms. */
  private drawMs = 0;

  constructor(
    private readonly surface: Surface,
    private readonly events: EngineEvents,
    private options: EngineOptions,
    private readonly inWorker = false,
    private readonly now: () => number = () => performance.now(),
  ) {}

  setOptions(options: EngineOptions): void {
    if (options.centerId !== this.options.centerId) this.dirty = true;
    this.options = options;
  }

  setColors(colors: GraphColors): void {
    this.colors = colors;
    this.dirty = true;
  }

  /**
   * New nodes and links: positions carry over by node id; `remembered` positions are used when
   * there are no current ones (the view then jumps to fit them).
   */
  setData(graph: GraphPayload, remembered: ReadonlyMap<string, KnownPosition> | null): void {
    const current = new Map<string, KnownPosition>();
    for (const node of this.sim.nodes) current.set(node.id, { x: node.x, y: node.y, vx: node.vx, vy: node.vy });
    const hadCurrent = current.size > 0;
    let positions: ReadonlyMap<string, KnownPosition> = current;
    const useRemembered = !hadCurrent && remembered !== null && remembered.size > 0;
    if (useRemembered) {
      positions = remembered;
      this.jumpToFit = true;
    }
    const nodes = payloadNodes(graph);
    const { sources, targets, dotted } = graph;
    this.nodes = nodes;
    this.sim.setGraphByIndex(graph.ids, sources, targets, positions);
    const n = nodes.length;
    this.sceneLinks = [];
    for (let l = 0; l < sources.length; l++) {
      if (sources[l] >= 0 && sources[l] < n && targets[l] >= 0 && targets[l] < n) this.sceneLinks.push({ source: sources[l], target: targets[l], dotted: dotted[l] === 1 });
    }
    this.neighbours = nodes.map(() => []);
    for (const link of this.sceneLinks) {
      this.neighbours[link.source].push(link.target);
      this.neighbours[link.target].push(link.source);
    }
    this.buildSceneNodes();
    this.hover = -1;
    this.dragged = -1;
    this.press = null;
    const someUnplaced = nodes.some((node) => !positions.has(node.id));
    const level = reheatLevel(hadCurrent, useRemembered, someUnplaced);
    // A canvas's first graph starts at its own level: a restored layout must not be shaken
    // loose by a simulation that starts hot.
    if (hadCurrent) this.sim.reheat(level);
    else this.sim.alpha = level;
    this.fresh = nodes.length > 0 && !hadCurrent;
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

  /** Lays the graph out again from scratch (the window forgets the remembered layout). */
  rearrange(): void {
    this.sim.replace();
    this.sim.reheat(1);
    this.fitMode = true;
    this.dirty = true;
  }

  resize(width: number, height: number, dpr: number): void {
    this.dpr = dpr;
    this.width = width;
    this.height = height;
    this.surface.setSize(Math.max(1, Math.round(width * dpr)), Math.max(1, Math.round(height * dpr)));
    if (!this.sized && width > 0) {
      this.sized = true;
      this.view = { x: width / 2, y: height / 2, k: this.options.compact ? 0.8 : 1 };
    }
    this.dirty = true;
  }

  private buildSceneNodes(): void {
    const size = this.settings?.nodeSize ?? 1;
    this.sceneNodes = this.nodes.map((node) => ({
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
    const nodes = this.sim.nodes;
    const xs = new Float64Array(nodes.length);
    const ys = new Float64Array(nodes.length);
    nodes.forEach((node, i) => {
      xs[i] = node.x;
      ys[i] = node.y;
    });
    this.events.remember(
      nodes.map((node) => node.id),
      xs,
      ys,
    );
  }

  /** One animation frame: a slice of simulation, the fit easing, the focus fade, a redraw when needed. */
  frame(): void {
    let changed = this.dirty;
    this.dirty = false;
    const sim = this.sim;
    if (this.fresh && this.sized && this.settings && this.colors) {
      // The starting positions are drawn at once; ticking begins with the next frame.
      this.fresh = false;
      changed = true;
    } else if ((sim.running || sim.midTick) && sim.nodes.length) {
      const budget = tickBudget(this.drawMs, this.inWorker);
      const now = this.now;
      if (sim.tickUntil(now() + budget, now)) changed = true;
      this.wasRunning = true;
    }
    // A tick split across frames is finished even when it took alpha below the minimum.
    const running = (sim.running || sim.midTick) && sim.nodes.length > 0;
    if (this.wasRunning && !running) {
      this.wasRunning = false;
      this.remember();
    }
    if (this.settledShown !== !running) {
      this.settledShown = !running;
      this.events.settled(!running);
    }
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
  }

  private draw(): void {
    const ctx = this.surface.ctx;
    if (!ctx || !this.sized || !this.settings || !this.colors) return;
    const centerId = this.options.centerId;
    const start = this.now();
    drawGraph(ctx as CanvasRenderingContext2D, {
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
      center: centerId ? this.nodes.findIndex((node) => node.id === centerId) : -1,
      fade: this.fade,
      showArrows: this.settings.showArrows,
      linkThickness: this.settings.linkThickness,
      textFade: this.settings.textFade,
      compact: this.options.compact,
    });
    this.drawMs = this.drawMs * 0.7 + (this.now() - start) * 0.3;
    if (this.nodes.length && !this.drawnOnce) {
      this.drawnOnce = true;
      this.events.drawn();
    }
  }

  private world(sx: number, sy: number): { x: number; y: number } {
    return { x: (sx - this.view.x) / this.view.k, y: (sy - this.view.y) / this.view.k };
  }

  private nodeAt(sx: number, sy: number): number {
    const p = this.world(sx, sy);
    return hitTest(this.sceneNodes, this.sim.nodes, p.x, p.y, this.view.k);
  }

  private setHover(index: number): void {
    if (index === this.hover) return;
    this.hover = index;
    const cursor = index >= 0 && this.sceneNodes[index].kind !== "missing" ? "pointer" : "grab";
    if (cursor !== this.cursorShown) {
      this.cursorShown = cursor;
      this.events.cursor(cursor);
    }
    this.dirty = true;
  }

  /** A press of the main button at canvas point (sx, sy). */
  pointerDown(sx: number, sy: number): void {
    const node = this.nodeAt(sx, sy);
    if (node >= 0) {
      const simNode = this.sim.nodes[node];
      simNode.fx = simNode.x;
      simNode.fy = simNode.y;
    }
    this.press = { ...startPress(sx, sy, node >= 0 ? this.sim.nodes[node].id : null), lastX: sx, lastY: sy, node };
  }

  pointerMove(sx: number, sy: number): void {
    const press = this.press;
    if (!press) {
      this.setHover(this.nodeAt(sx, sy));
      return;
    }
    const wasDragging = press.dragging;
    const next = movePress(press, sx, sy);
    this.press = { ...press, ...next, lastX: sx, lastY: sy };
    if (!next.dragging) return;
    if (press.node >= 0) {
      if (!wasDragging) {
        this.dragged = press.node;
        this.sim.alphaTarget = 0.3;
        this.sim.reheat(0.3);
      }
      const p = this.world(sx, sy);
      const simNode = this.sim.nodes[press.node];
      simNode.fx = p.x;
      simNode.fy = p.y;
    } else {
      this.view = { ...this.view, x: this.view.x + (sx - press.lastX), y: this.view.y + (sy - press.lastY) };
      this.fitMode = false;
    }
    this.dirty = true;
  }

  pointerUp(): void {
    const press = this.press;
    if (!press) return;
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
      const node = this.nodes[press.node];
      if (node && node.kind !== "missing") this.events.open(node.id);
    }
    this.dirty = true;
  }

  pointerLeave(): void {
    if (!this.press) this.setHover(-1);
  }

  wheel(sx: number, sy: number, factor: number): void {
    this.view = zoomAt(this.view, factor, sx, sy);
    this.fitMode = false;
    this.dirty = true;
  }

  doubleClick(sx: number, sy: number): void {
    if (this.nodeAt(sx, sy) >= 0) return;
    this.fitMode = true;
    this.sim.reheat(0.05);
    this.dirty = true;
  }
}
