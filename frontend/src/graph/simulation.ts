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
  /** Writes the velocities changed by applyCharge back to the nodes. */
  commitCharge(): void;
  bounds(): Bounds | null;
}

export const DEFAULT_FORCES: SimForces = { center: 0.5, repel: 10, link: 1, distance: 120 };

export function createSimulation(forces: SimForces = DEFAULT_FORCES): Simulation {
  const tree = new QuadTree();
  let xs = new Float64Array(0);
  let ys = new Float64Array(0);
  let vxs = new Float64Array(0);
  let vys = new Float64Array(0);
  /** Per quadtree cell: centre of mass x and y, side², count. */
  let cellData = new Float64Array(0);
  let placeSeed = 1;
  /** The repulsion of a tick in progress: the next node and the tick's strength. */
  let pending: { next: number; strength: number } | null = null;
  let tickAlpha = 0;
  /** Cells still to visit while the repulsion of one node is applied. */
  const stack = new Int32Array(128);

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
      sim.nodes = ids.map((id) => {
        const known = positions?.get(id);
        return known && Number.isFinite(known.x) && Number.isFinite(known.y)
          ? { id, x: known.x, y: known.y, vx: known.vx ?? 0, vy: known.vy ?? 0, fx: null, fy: null }
          : { id, x: NaN, y: NaN, vx: 0, vy: 0, fx: null, fy: null };
      });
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
      for (const link of links) {
        const s = degree[link.source];
        const t = degree[link.target];
        link.bias = s / (s + t || 1);
        link.strength = 1 / Math.max(1, Math.min(s, t));
      }
    },

    replace() {
      pending = null;
      for (const node of sim.nodes) {
        node.x = NaN;
        node.y = NaN;
        node.vx = 0;
        node.vy = 0;
      }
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
        const strength = pending.strength;
        let i = pending.next;
        while (i < n) {
          const end = Math.min(n, i + CHARGE_SLICE);
          for (; i < end; i++) charge(i, 0, strength);
          if (i < n && now() >= deadline) {
            pending.next = i;
            return false;
          }
        }
        pending = null;
        sim.commitCharge();
      }
      finishTick();
      return true;
    },

    prepareCharge() {
      loadArrays();
      tree.build(xs, ys, sim.nodes.length);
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

    commitCharge() {
      const nodes = sim.nodes;
      for (let i = 0; i < nodes.length; i++) {
        nodes[i].vx = vxs[i];
        nodes[i].vy = vys[i];
      }
    },

    applyCharge(i, cell, k) {
      charge(i, cell, k);
    },

    bounds() {
      if (!sim.nodes.length) return null;
      let minX = Infinity, minY = Infinity, maxX = -Infinity, maxY = -Infinity;
      for (const node of sim.nodes) {
        if (node.x < minX) minX = node.x;
        if (node.x > maxX) maxX = node.x;
        if (node.y < minY) minY = node.y;
        if (node.y > maxY) maxY = node.y;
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
    const nodes = sim.nodes;
    const n = nodes.length;
    if (!n) return false;
    tickAlpha = sim.alpha;
    const alpha = tickAlpha;
    const { repel, link: linkForce, distance } = sim.forces;

    if (linkForce > 0) {
      const rest = distance * SCALE;
      for (const link of sim.links) {
        const source = nodes[link.source];
        const target = nodes[link.target];
        let dx = target.x + target.vx - (source.x + source.vx) || jitter();
        let dy = target.y + target.vy - (source.y + source.vy) || jitter();
        const l = Math.sqrt(dx * dx + dy * dy);
        const factor = ((l - rest) / l) * alpha * link.strength * linkForce;
        dx *= factor;
        dy *= factor;
        target.vx -= dx * link.bias;
        target.vy -= dy * link.bias;
        source.vx += dx * (1 - link.bias);
        source.vy += dy * (1 - link.bias);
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
    const nodes = sim.nodes;
    if (c > 0) {
      for (const node of nodes) {
        node.vx -= node.x * c;
        node.vy -= node.y * c;
      }
    }
    for (const node of nodes) {
      if (node.fx !== null && node.fy !== null) {
        node.x = node.fx;
        node.y = node.fy;
        node.vx = 0;
        node.vy = 0;
      } else {
        node.vx *= 1 - VELOCITY_DECAY;
        node.vy *= 1 - VELOCITY_DECAY;
        node.x += node.vx;
        node.y += node.vy;
      }
    }
  }

  /**
   * Node i against one quadtree cell; k is negative, so nodes push apart. The cells are walked
   * depth first, children in quadrant order, with a stack of our own instead of recursion.
   */
  function charge(i: number, root: number, k: number): void {
    const px = xs;
    const py = ys;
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

  function loadArrays(): void {
    const n = sim.nodes.length;
    if (xs.length < n) {
      xs = new Float64Array(n);
      ys = new Float64Array(n);
      vxs = new Float64Array(n);
      vys = new Float64Array(n);
    }
    for (let i = 0; i < n; i++) {
      const node = sim.nodes[i];
      xs[i] = node.x;
      ys[i] = node.y;
      vxs[i] = node.vx;
      vys[i] = node.vy;
    }
  }

  /** Places every node without a position next to a placed neighbour, or on a sunflower spiral. */
  function placeMissing(): void {
    const nodes = sim.nodes;
    const neighbours: number[][] = nodes.map(() => []);
    for (const link of sim.links) {
      neighbours[link.source].push(link.target);
      neighbours[link.target].push(link.source);
    }
    nodes.forEach((node, i) => {
      if (Number.isFinite(node.x) && Number.isFinite(node.y)) return;
      const anchor = neighbours[i].find((j) => Number.isFinite(nodes[j].x) && Number.isFinite(nodes[j].y));
      if (anchor !== undefined) {
        const angle = randomAngle();
        node.x = nodes[anchor].x + PLACE_DISTANCE * Math.cos(angle);
        node.y = nodes[anchor].y + PLACE_DISTANCE * Math.sin(angle);
      } else {
        const radius = 10 * Math.sqrt(0.5 + i);
        const angle = i * GOLDEN_ANGLE;
        node.x = radius * Math.cos(angle);
        node.y = radius * Math.sin(angle);
      }
      node.vx = 0;
      node.vy = 0;
    });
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
