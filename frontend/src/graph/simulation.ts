import { QuadTree } from "./quadtree";

export const ALPHA_MIN = 0.001;
export const ALPHA_DECAY = 1 - Math.pow(ALPHA_MIN, 1 / 300);
export const VELOCITY_DECAY = 0.4;
export const THETA2 = 0.81;
const DISTANCE_MIN2 = 1;
const SCALE = 0.5;
const PLACE_DISTANCE = 20;
const GOLDEN_ANGLE = Math.PI * (3 - Math.sqrt(5));
/** Nodes whose repulsion is applied between two looks at the clock. */
const CHARGE_SLICE = 256;

export interface SimNode {
  id: string;
  x: number;
  y: number;
  vx: number;
  vy: number;
  fx: number | null;
  fy: number | null;
}

export interface SimLink {
  source: number;
  target: number;
  bias: number;
  strength: number;
}

export interface SimForces {
  center: number;
  repel: number;
  link: number;
  distance: number;
}

export interface KnownPosition {
  x: number;
  y: number;
  vx?: number;
  vy?: number;
}

export interface Bounds {
  minX: number;
  minY: number;
  maxX: number;
  maxY: number;
}

/** The simulation's state: one list per quantity, indexed by node; a free position is NaN. */
interface State {
  x: Float64Array;
  y: Float64Array;
  vx: Float64Array;
  vy: Float64Array;
  fx: Float64Array;
  fy: Float64Array;
}

function makeState(n: number): State {
  return {
    x: new Float64Array(n),
    y: new Float64Array(n),
    vx: new Float64Array(n),
    vy: new Float64Array(n),
    fx: new Float64Array(n).fill(NaN),
    fy: new Float64Array(n).fill(NaN),
  };
}

/** A node as the rest of the view sees it: reads and writes go to the simulation's lists. */
class NodeView implements SimNode {
  constructor(
    readonly id: string,
    private readonly state: State,
    private readonly i: number,
  ) {}
  get x() {
    return this.state.x[this.i];
  }
  set x(value: number) {
    this.state.x[this.i] = value;
  }
  get y() {
    return this.state.y[this.i];
  }
  set y(value: number) {
    this.state.y[this.i] = value;
  }
  get vx() {
    return this.state.vx[this.i];
  }
  set vx(value: number) {
    this.state.vx[this.i] = value;
  }
  get vy() {
    return this.state.vy[this.i];
  }
  set vy(value: number) {
    this.state.vy[this.i] = value;
  }
  get fx() {
    const value = this.state.fx[this.i];
    return Number.isNaN(value) ? null : value;
  }
  set fx(value: number | null) {
    this.state.fx[this.i] = value ?? NaN;
  }
  get fy() {
    const value = this.state.fy[this.i];
    return Number.isNaN(value) ? null : value;
  }
  set fy(value: number | null) {
    this.state.fy[this.i] = value ?? NaN;
  }
}

export interface Simulation {
  nodes: SimNode[];
  links: SimLink[];
  forces: SimForces;
  alpha: number;
  alphaTarget: number;
  degree: number[];
  seed: number;
  setGraph(
    ids: readonly string[],
    links: readonly { source: string; target: string }[],
    positions?: ReadonlyMap<string, KnownPosition>,
  ): void;
  /** setGraph with the links given by node index (two parallel lists); out-of-range ones are dropped. */
  setGraphByIndex(
    ids: readonly string[],
    sources: ArrayLike<number>,
    targets: ArrayLike<number>,
    positions?: ReadonlyMap<string, KnownPosition> | null,
  ): void;
  /** Re-places every node as for a first layout (no known positions). */
  replace(): void;
  reheat(level: number): void;
  readonly running: boolean;
  /** True between the calls of tickUntil that share one tick. */
  readonly midTick: boolean;
  tick(): void;
  /**
   * Works on the current tick until it is complete or `now()` passes `deadline`; the next call
   * continues where this one stopped. True when a tick was completed. Ticks split this way give
   * exactly the positions of whole ticks.
   */
  tickUntil(deadline: number, now: () => number): boolean;
  /** Builds the quadtree over the current positions; its root cell is 0. */
  prepareCharge(): void;
  /** Changes node i's velocity by the charge of a quadtree cell with strength k. */
  applyCharge(i: number, cell: number, k: number): void;
  bounds(): Bounds | null;
}

export const DEFAULT_FORCES: SimForces = { center: 0.5, repel: 10, link: 1, distance: 120 };

export function createSimulation(forces: SimForces = DEFAULT_FORCES): Simulation {
  const tree = new QuadTree();
  let state = makeState(0);
  /** The links by index, with their bias and strength, as lists. */
  let linkSource = new Int32Array(0);
  let linkTarget = new Int32Array(0);
  let linkBias = new Float64Array(0);
  let linkStrength = new Float64Array(0);
  /** Per quadtree cell: centre of mass x and y, side², count. */
  let cellData = new Float64Array(0);
  let placeSeed = 1;
  /** The repulsion of a tick in progress: the next node and the tick's strength. */
  let pending: { next: number; strength: number } | null = null;
  let tickAlpha = 0;
  /** Cells still to visit while the repulsion of one node is applied. */
  const stack = new Int32Array(128);
  /** The strength of the repulsion being applied, kept unboxed for the walk. */
  const strengthNow = new Float64Array(1);

  const lcg = (value: number) => (Math.imul(value, 1664525) + 1013904223) >>> 0;

  const sim: Simulation = {
    nodes: [],
    links: [],
    forces: { ...forces },
    alpha: 1,
    alphaTarget: 0,
    degree: [],
    seed: 1,

    setGraph(ids, links, positions) {
      const index = new Map<string, number>();
      ids.forEach((id, i) => index.set(id, i));
      const sources: number[] = [];
      const targets: number[] = [];
      for (const link of links) {
        const source = index.get(link.source);
        const target = index.get(link.target);
        if (source === undefined || target === undefined) continue;
        sources.push(source);
        targets.push(target);
      }
      sim.setGraphByIndex(ids, sources, targets, positions);
    },

    setGraphByIndex(ids, sources, targets, positions) {
      pending = null;
      const n = ids.length;
      state = makeState(n);
      const { x, y, vx, vy } = state;
      const nodes = new Array<SimNode>(n);
      for (let i = 0; i < n; i++) {
        const id = ids[i];
        nodes[i] = new NodeView(id, state, i);
        const known = positions?.get(id);
        if (known && Number.isFinite(known.x) && Number.isFinite(known.y)) {
          x[i] = known.x;
          y[i] = known.y;
          vx[i] = known.vx ?? 0;
          vy[i] = known.vy ?? 0;
        } else {
          x[i] = NaN;
          y[i] = NaN;
        }
      }
      sim.nodes = nodes;
      const links: SimLink[] = [];
      for (let l = 0; l < sources.length; l++) {
        const source = sources[l];
        const target = targets[l];
        if (source >= 0 && source < n && target >= 0 && target < n) links.push({ source, target, bias: 0, strength: 0 });
      }
      sim.links = links;
      placeMissing();
      const degree = new Array<number>(n).fill(0);
      for (const link of links) {
        degree[link.source]++;
        degree[link.target]++;
      }
      sim.degree = degree;
      const count = links.length;
      linkSource = new Int32Array(count);
      linkTarget = new Int32Array(count);
      linkBias = new Float64Array(count);
      linkStrength = new Float64Array(count);
      links.forEach((link, l) => {
        const s = degree[link.source];
        const t = degree[link.target];
        link.bias = s / (s + t || 1);
        link.strength = 1 / Math.max(1, Math.min(s, t));
        linkSource[l] = link.source;
        linkTarget[l] = link.target;
        linkBias[l] = link.bias;
        linkStrength[l] = link.strength;
      });
    },

    replace() {
      pending = null;
      state.x.fill(NaN);
      state.y.fill(NaN);
      state.vx.fill(0);
      state.vy.fill(0);
      placeMissing();
    },

    reheat(level) {
      sim.alpha = Math.max(sim.alpha, level);
    },

    get running() {
      return sim.alpha >= ALPHA_MIN || sim.alphaTarget > 0;
    },

    get midTick() {
      return pending !== null;
    },

    tick() {
      sim.tickUntil(Infinity, () => 0);
    },

    tickUntil(deadline, now) {
      if (pending === null && !beginTick()) return true;
      if (pending !== null) {
        const n = sim.nodes.length;
        strengthNow[0] = pending.strength;
        let i = pending.next;
        while (i < n) {
          const end = Math.min(n, i + CHARGE_SLICE);
          for (; i < end; i++) charge(i, 0);
          if (i < n && now() >= deadline) {
            pending.next = i;
            return false;
          }
        }
        pending = null;
      }
      finishTick();
      return true;
    },

    prepareCharge() {
      tree.build(state.x, state.y, sim.nodes.length);
      const cells = tree.cellCount;
      if (cellData.length < cells * 4) cellData = new Float64Array(tree.side.length * 4);
      // Per cell, side by side for the walk: centre of mass, side², node count.
      const { sumX, sumY, count, side } = tree;
      for (let c = 0, at = 0; c < cells; c++, at += 4) {
        const m = count[c];
        cellData[at] = sumX[c] / m;
        cellData[at + 1] = sumY[c] / m;
        cellData[at + 2] = side[c] * side[c];
        cellData[at + 3] = m;
      }
    },

    applyCharge(i, cell, k) {
      strengthNow[0] = k;
      charge(i, cell);
    },

    bounds() {
      const n = sim.nodes.length;
      if (!n) return null;
      const { x, y } = state;
      let minX = Infinity, minY = Infinity, maxX = -Infinity, maxY = -Infinity;
      for (let i = 0; i < n; i++) {
        if (x[i] < minX) minX = x[i];
        if (x[i] > maxX) maxX = x[i];
        if (y[i] < minY) minY = y[i];
        if (y[i] > maxY) maxY = y[i];
      }
      return { minX, minY, maxX, maxY };
    },
  };

  /**
   * The first part of a tick: alpha, the link springs and the quadtree. Leaves the repulsion
   * pending (node by node, resumable); false when there are no nodes.
   */
  function beginTick(): boolean {
    sim.alpha += (sim.alphaTarget - sim.alpha) * ALPHA_DECAY;
    const n = sim.nodes.length;
    if (!n) return false;
    tickAlpha = sim.alpha;
    const alpha = tickAlpha;
    const { repel, link: linkForce, distance } = sim.forces;

    if (linkForce > 0) {
      const rest = distance * SCALE;
      const { x, y, vx, vy } = state;
      const sources = linkSource;
      const targets = linkTarget;
      const count = sources.length;
      for (let l = 0; l < count; l++) {
        const source = sources[l];
        const target = targets[l];
        const bias = linkBias[l];
        let dx = x[target] + vx[target] - (x[source] + vx[source]) || jitter();
        let dy = y[target] + vy[target] - (y[source] + vy[source]) || jitter();
        const length = Math.sqrt(dx * dx + dy * dy);
        const factor = ((length - rest) / length) * alpha * linkStrength[l] * linkForce;
        dx *= factor;
        dy *= factor;
        vx[target] -= dx * bias;
        vy[target] -= dy * bias;
        vx[source] += dx * (1 - bias);
        vy[source] += dy * (1 - bias);
      }
    }

    const k = -repel * 30 * SCALE * SCALE;
    if (k !== 0 && n >= 2) {
      sim.prepareCharge();
      pending = { next: 0, strength: k * alpha };
    }
    return true;
  }

  /** The last part of a tick: centring and integration. */
  function finishTick(): void {
    const c = sim.forces.center * 0.08 * tickAlpha;
    const n = sim.nodes.length;
    const { x, y, vx, vy, fx, fy } = state;
    if (c > 0) {
      for (let i = 0; i < n; i++) {
        vx[i] -= x[i] * c;
        vy[i] -= y[i] * c;
      }
    }
    const keep = 1 - VELOCITY_DECAY;
    for (let i = 0; i < n; i++) {
      if (!Number.isNaN(fx[i]) && !Number.isNaN(fy[i])) {
        x[i] = fx[i];
        y[i] = fy[i];
        vx[i] = 0;
        vy[i] = 0;
      } else {
        vx[i] *= keep;
        vy[i] *= keep;
        x[i] += vx[i];
        y[i] += vy[i];
      }
    }
  }

  /**
   * Node i against one quadtree cell with the strength in strengthNow (negative, so nodes push apart). The cells are walked
   * depth first, children in quadrant order, with a stack of our own instead of recursion.
   */
  function charge(i: number, root: number): void {
    const k = strengthNow[0];
    const { x: px, y: py, vx: vxs, vy: vys } = state;
    const data = cellData;
    const walk = stack;
    const { hasChildren, children, leafHead, nextInLeaf } = tree;
    const x = px[i];
    const y = py[i];
    let vx = vxs[i];
    let vy = vys[i];
    // The tree is at most 26 levels deep, so the walk never holds more than 80 cells.
    let top = 0;
    walk[top++] = root;
    while (top > 0) {
      const cell = walk[--top];
      const at = cell * 4;
      if (hasChildren[cell] === 1) {
        const dx = data[at] - x;
        const dy = data[at + 1] - y;
        let d2 = dx * dx + dy * dy;
        if (data[at + 2] / (d2 > DISTANCE_MIN2 ? d2 : DISTANCE_MIN2) < THETA2) {
          if (d2 < DISTANCE_MIN2) d2 = DISTANCE_MIN2;
          const f = (k * data[at + 3]) / d2;
          vx += dx * f;
          vy += dy * f;
          continue;
        }
        const base = cell * 4;
        let child = children[base + 3];
        if (child >= 0) walk[top++] = child;
        child = children[base + 2];
        if (child >= 0) walk[top++] = child;
        child = children[base + 1];
        if (child >= 0) walk[top++] = child;
        child = children[base];
        if (child >= 0) walk[top++] = child;
        continue;
      }
      for (let j = leafHead[cell]; j >= 0; j = nextInLeaf[j]) {
        if (j === i) continue;
        const dx = px[j] - x || jitter();
        const dy = py[j] - y || jitter();
        let d2 = dx * dx + dy * dy;
        if (d2 < DISTANCE_MIN2) d2 = Math.sqrt(d2);
        vx += (dx * k) / d2;
        vy += (dy * k) / d2;
      }
    }
    vxs[i] = vx;
    vys[i] = vy;
  }

  function jitter(): number {
    sim.seed = lcg(sim.seed);
    return (sim.seed / 4294967296 - 0.5) * 1e-6;
  }

  function randomAngle(): number {
    placeSeed = lcg(placeSeed);
    return (placeSeed / 4294967296) * 2 * Math.PI;
  }

  /** Places every node without a position next to a placed neighbour, or on a sunflower spiral. */
  function placeMissing(): void {
    const n = sim.nodes.length;
    const { x, y, vx, vy } = state;
    const neighbours: number[][] = Array.from({ length: n }, () => []);
    for (const link of sim.links) {
      neighbours[link.source].push(link.target);
      neighbours[link.target].push(link.source);
    }
    const placed = (j: number) => Number.isFinite(x[j]) && Number.isFinite(y[j]);
    for (let i = 0; i < n; i++) {
      if (placed(i)) continue;
      const anchor = neighbours[i].find(placed);
      if (anchor !== undefined) {
        const angle = randomAngle();
        x[i] = x[anchor] + PLACE_DISTANCE * Math.cos(angle);
        y[i] = y[anchor] + PLACE_DISTANCE * Math.sin(angle);
      } else {
        const radius = 10 * Math.sqrt(0.5 + i);
        const angle = i * GOLDEN_ANGLE;
        x[i] = radius * Math.cos(angle);
        y[i] = radius * Math.sin(angle);
      }
      vx[i] = 0;
      vy[i] = 0;
    }
  }

  return sim;
}

/** The settings' forces in the simulation's terms. */
export function forcesFromSettings(settings: {
  centerForce: number;
  repelForce: number;
  linkForce: number;
  linkDistance: number;
}): SimForces {
  return {
    center: settings.centerForce,
    repel: settings.repelForce,
    link: settings.linkForce,
    distance: settings.linkDistance,
  };
}
