import { describe, expect, it } from "vitest";
import { ALPHA_DECAY, createSimulation, type SimForces } from "./simulation";

/** A connected pseudo-random graph: a spanning chain plus extra links, average degree about 3. */
function sampleGraph(n: number) {
  const ids = Array.from({ length: n }, (_, i) => `n${i}`);
  const links: { source: string; target: string }[] = [];
  let seed = 7;
  const next = () => (seed = (seed * 48271) % 2147483647);
  for (let i = 1; i < n; i++) links.push({ source: ids[next() % i], target: ids[i] });
  for (let i = 0; i < n / 2; i++) links.push({ source: ids[next() % n], target: ids[next() % n] });
  return { ids, links };
}

const positions = (sim: ReturnType<typeof createSimulation>) => sim.nodes.map((node) => [node.x, node.y]);

describe("setGraph", () => {
  it("places unknown nodes on a sunflower spiral, or 20 units from a placed neighbour", () => {
    const sim = createSimulation();
    sim.setGraph(["a", "b", "c"], [{ source: "c", target: "a" }], new Map([["a", { x: 100, y: -50, vx: 2, vy: 3 }]]));
    expect(sim.nodes[0]).toMatchObject({ x: 100, y: -50, vx: 2, vy: 3, fx: null, fy: null });
    const radius = 10 * Math.sqrt(1.5);
    const angle = Math.PI * (3 - Math.sqrt(5));
    expect(sim.nodes[1].x).toBeCloseTo(radius * Math.cos(angle), 12);
    expect(sim.nodes[1].y).toBeCloseTo(radius * Math.sin(angle), 12);
    expect(Math.hypot(sim.nodes[2].x - 100, sim.nodes[2].y + 50)).toBeCloseTo(20, 9);
  });

  it("weights links by degree and drops links to unknown nodes", () => {
    const sim = createSimulation();
    sim.setGraph(
      ["hub", "a", "b", "c"],
      [
        { source: "hub", target: "a" },
        { source: "hub", target: "b" },
        { source: "c", target: "hub" },
        { source: "c", target: "ghost" },
      ],
    );
    expect(sim.degree).toEqual([3, 1, 1, 1]);
    expect(sim.links.map((link) => [link.bias, link.strength])).toEqual([
      [0.75, 1],
      [0.75, 1],
      [0.25, 1],
    ]);
  });
});

describe("tick", () => {
  it("applies link, repulsion, centring and integration exactly for two nodes", () => {
    const forces: SimForces = { center: 0.5, repel: 10, link: 1, distance: 120 };
    const sim = createSimulation(forces);
    sim.setGraph(["a", "b"], [{ source: "a", target: "b" }], new Map([["a", { x: 0, y: 0 }], ["b", { x: 100, y: 0 }]]));
    sim.tick();
    const alpha = 1 - ALPHA_DECAY;
    expect(sim.alpha).toBeCloseTo(alpha, 15);
    // Link: l = 100, rest 60, bias 0.5 and strength 1.
    const pull = ((100 - 60) / 100) * alpha * 100;
    // Repulsion between the leaves: k = -75 × alpha over d² = 10 000 along x; y differs by jitter only.
    const push = (100 * -75 * alpha) / 10000;
    const vxA = (pull / 2 + push) * 0.6;
    const vxB = (-pull / 2 - push - 100 * 0.04 * alpha) * 0.6;
    expect(sim.nodes[0].x).toBeCloseTo(vxA, 9);
    expect(sim.nodes[1].x).toBeCloseTo(100 + vxB, 9);
    expect(Math.abs(sim.nodes[0].y)).toBeLessThan(1e-6);
  });

  it("softens repulsion between nodes closer than one unit", () => {
    const sim = createSimulation({ center: 0, repel: 10, link: 0, distance: 120 });
    sim.setGraph(["a", "b"], [], new Map([["a", { x: 0, y: 0 }], ["b", { x: 0.5, y: 0 }]]));
    sim.tick();
    // d² = 0.25 is replaced by its square root 0.5, so each node moves by k × 0.5 ÷ 0.5 × 0.6.
    const alpha = 1 - ALPHA_DECAY;
    expect(sim.nodes[0].x).toBeCloseTo(-75 * alpha * 0.6, 9);
    expect(sim.nodes[1].x).toBeCloseTo(0.5 + 75 * alpha * 0.6, 9);
  });

  it("is deterministic: the same graph gives the same positions after 300 ticks", () => {
    const run = () => {
      const { ids, links } = sampleGraph(200);
      const sim = createSimulation();
      sim.setGraph(ids, links);
      for (let i = 0; i < 300; i++) sim.tick();
      return { positions: positions(sim), seed: sim.seed, running: sim.running };
    };
    const first = run();
    expect(run()).toEqual(first);
    expect(first.running).toBe(false);
    expect(first.positions.flat().every(Number.isFinite)).toBe(true);
  });

  it("separates coincident nodes through the jitter and settles in about 300 ticks", () => {
    const sim = createSimulation();
    const same = new Map(["a", "b", "c"].map((id) => [id, { x: 5, y: 5 }]));
    sim.setGraph(["a", "b", "c"], [], same);
    let ticks = 0;
    while (sim.running) {
      sim.tick();
      ticks++;
    }
    expect(ticks).toBeGreaterThanOrEqual(298);
    expect(ticks).toBeLessThanOrEqual(302);
    const [a, b, c] = sim.nodes;
    expect(Math.hypot(a.x - b.x, a.y - b.y)).toBeGreaterThan(1);
    expect(Math.hypot(a.x - c.x, a.y - c.y)).toBeGreaterThan(1);
    expect(sim.seed).not.toBe(1);
  });

  it("holds a fixed node in place and keeps running while alphaTarget is above 0", () => {
    const sim = createSimulation();
    sim.setGraph(["a", "b"], [{ source: "a", target: "b" }]);
    sim.nodes[0].fx = 40;
    sim.nodes[0].fy = -40;
    sim.alphaTarget = 0.3;
    for (let i = 0; i < 400; i++) sim.tick();
    expect(sim.running).toBe(true);
    expect(sim.alpha).toBeCloseTo(0.3, 2);
    expect(sim.nodes[0]).toMatchObject({ x: 40, y: -40, vx: 0, vy: 0 });
    sim.reheat(0.1);
    expect(sim.alpha).toBeGreaterThan(0.29);
  });
});

describe("tickUntil", () => {
  it("splits ticks over calls with exactly the positions of whole ticks", () => {
    const { ids, links } = sampleGraph(1200);
    const whole = createSimulation();
    whole.setGraph(ids, links);
    const split = createSimulation();
    split.setGraph(ids, links);
    // A clock past every deadline: each call gets through one slice of the repulsion only.
    let calls = 0;
    for (let t = 0; t < 40; t++) {
      whole.tick();
      for (;;) {
        calls++;
        if (split.tickUntil(0, () => 1)) break;
      }
    }
    expect(calls).toBeGreaterThan(40 * 4);
    expect(positions(split)).toEqual(positions(whole));
    expect(split.alpha).toBe(whole.alpha);
  });

  it("drops a tick in progress when the graph is replaced", () => {
    const { ids, links } = sampleGraph(600);
    const sim = createSimulation();
    sim.setGraph(ids, links);
    expect(sim.tickUntil(0, () => 1)).toBe(false);
    sim.setGraph(["a", "b"], [{ source: "a", target: "b" }]);
    expect(sim.tickUntil(0, () => 1)).toBe(true);
    expect(sim.nodes.every((node) => Number.isFinite(node.x) && Number.isFinite(node.y))).toBe(true);
  });
});

describe("applyCharge", () => {
  it("stays within a few percent of the exact pairwise repulsion", () => {
    const { ids, links } = sampleGraph(2000);
    const sim = createSimulation();
    sim.setGraph(ids, links);
    for (let i = 0; i < 40; i++) sim.tick();
    const k = -75;
    const exact = sim.nodes.map((node, i) => {
      let fx = 0;
      let fy = 0;
      sim.nodes.forEach((other, j) => {
        if (i === j) return;
        const dx = other.x - node.x;
        const dy = other.y - node.y;
        let d2 = dx * dx + dy * dy;
        if (d2 < 1) d2 = Math.sqrt(d2);
        fx += (dx * k) / d2;
        fy += (dy * k) / d2;
      });
      return [fx, fy];
    });
    const before = sim.nodes.map((node) => [node.vx, node.vy]);
    sim.prepareCharge();
    sim.nodes.forEach((_, i) => sim.applyCharge(i, 0, k));
    let errorSum = 0;
    let forceSum = 0;
    sim.nodes.forEach((node, i) => {
      errorSum += Math.hypot(node.vx - before[i][0] - exact[i][0], node.vy - before[i][1] - exact[i][1]);
      forceSum += Math.hypot(exact[i][0], exact[i][1]);
    });
    expect(errorSum / forceSum).toBeLessThan(0.05);
    expect(errorSum).toBeGreaterThan(0);
  });

  it("bounds() spans the nodes, or is null without nodes", () => {
    const sim = createSimulation();
    expect(sim.bounds()).toBeNull();
    sim.setGraph(["a", "b"], [], new Map([["a", { x: -3, y: 4 }], ["b", { x: 7, y: -1 }]]));
    expect(sim.bounds()).toEqual({ minX: -3, minY: -1, maxX: 7, maxY: 4 });
  });
});
