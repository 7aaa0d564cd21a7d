import { describe, expect, it } from "vitest";
import { rehearsalGraph, rehearse } from "./rehearsal";
import { createSimulation } from "./simulation";

/** Positions of a small simulation run to its end. */
function settled(): number[] {
  const ids = Array.from({ length: 80 }, (_, i) => `n${i}`);
  const links = ids.slice(1).map((id, i) => ({ source: ids[(i * 7) % (i + 1)], target: id }));
  const sim = createSimulation();
  sim.setGraph(ids, links);
  while (sim.running) sim.tick();
  return sim.nodes.flatMap((node) => [node.x, node.y]);
}

describe("the engine's rehearsal", () => {
  it("makes a graph of earlier links with an average degree near 3", () => {
    const graph = rehearsalGraph(1000);
    for (let l = 0; l < graph.sources.length; l++) expect(graph.targets[l]).toBeLessThan(graph.sources[l]);
    const degrees = Array.from(graph.degrees);
    expect(degrees.reduce((a, b) => a + b, 0)).toBe(2 * graph.sources.length);
    expect(2 * graph.sources.length / 1000).toBeGreaterThan(2.5);
    expect(2 * graph.sources.length / 1000).toBeLessThan(3.5);
  });

  it("draws on its own surface and changes nothing later graphs are laid out with", () => {
    const before = settled();
    const calls = new Set<string>();
    const ctx = new Proxy({}, { get: (_, name) => (calls.add(String(name)), () => {}), set: () => true }) as CanvasRenderingContext2D;
    let time = 0;
    rehearse({ ctx, setSize() {} }, 500, 4, () => (time += 5));
    expect(calls).toContain("arc");
    expect(calls).toContain("stroke");
    expect(settled()).toEqual(before);
  });
});
