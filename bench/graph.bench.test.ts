// Mean tick time of the graph view's force simulation against d3-force's many-body + link +
// centre simulation on the same graph (average degree 3), in the same process, alternating the
// two so both see the same machine load. Run by bench/extra-graph.sh; rows go to $BENCH_OUT.
import { appendFileSync } from "node:fs";
// The anchor is a dev dependency of the front end, resolved from its node_modules (this folder has none).
import { forceCenter, forceLink, forceManyBody, forceSimulation } from "../frontend/node_modules/d3-force/dist/d3-force.mjs";
import { createSimulation } from "../frontend/src/graph";

declare const test: (name: string, fn: () => void, timeout?: number) => void;

function row(r: Record<string, unknown>) {
  const line = "BENCH " + JSON.stringify({ unit: "ms", ...r });
  console.log(line);
  if (process.env.BENCH_OUT) appendFileSync(process.env.BENCH_OUT, line + "\n");
}

/** Processor time of fn in ms: the machine is shared, so the process's own CPU time is the
 *  figure least disturbed by others. */
function cpuMs(fn: () => void): number {
  const t0 = process.cpuUsage();
  fn();
  const d = process.cpuUsage(t0);
  return (d.user + d.system) / 1000;
}

/** n nodes, a random spanning tree plus n/2 extra links: 1.5 n links, average degree 3. */
function graph(n: number) {
  const ids = Array.from({ length: n }, (_, i) => `n${i}`);
  const links: { source: string; target: string }[] = [];
  let seed = 7;
  const next = () => (seed = (seed * 48271) % 2147483647);
  for (let i = 1; i < n; i++) links.push({ source: ids[next() % i], target: ids[i] });
  for (let i = 0; i < n / 2; i++) {
    const a = next() % n;
    const b = next() % n;
    if (a !== b) links.push({ source: ids[a], target: ids[b] });
  }
  return { ids, links };
}

function oursPerTick(n: number, ticks: number): number {
  const { ids, links } = graph(n);
  const sim = createSimulation({ center: 0.5, repel: 10, link: 1, distance: 120 });
  sim.setGraph(ids, links);
  const ms = cpuMs(() => {
    for (let t = 0; t < ticks; t++) sim.tick();
  });
  if (!sim.nodes.every((node) => Number.isFinite(node.x) && Number.isFinite(node.y))) throw new Error("non-finite positions");
  return ms / ticks;
}

function d3PerTick(n: number, ticks: number): number {
  const { ids, links } = graph(n);
  const nodes: { id: string; x?: number; y?: number }[] = ids.map((id) => ({ id }));
  const sim = forceSimulation(nodes)
    .force("charge", forceManyBody())
    .force("link", forceLink(links.map((link) => ({ ...link }))).id((node) => (node as { id: string }).id))
    .force("center", forceCenter())
    .stop();
  return cpuMs(() => sim.tick(ticks)) / ticks;
}

test("force simulation tick", () => {
  for (const [n, ticks, rounds] of [[1000, 60, 3], [5000, 30, 2], [10000, 20, 2]] as const) {
    const workload = `graph: mean simulation tick, ${n.toLocaleString("en-US")} nodes (average degree 3)`;
    try {
      // One untimed run of each first, so that neither is timed while its code is compiled.
      oursPerTick(n, ticks);
      d3PerTick(n, ticks);
      const ours: number[] = [];
      const anchor: number[] = [];
      for (let r = 0; r < rounds; r++) {
        ours.push(oursPerTick(n, ticks));
        anchor.push(d3PerTick(n, ticks));
      }
      row({ workload, ours: Number(Math.min(...ours).toFixed(2)), anchor: Number(Math.min(...anchor).toFixed(2)), target: "≤ 0.5× anchor", limit: { ratio: 0.5 } });
    } catch (error) {
      row({ workload, ours: null, anchor: null, target: "≤ 0.5× anchor", limit: { ratio: 0.5 }, error: String(error) });
    }
  }
}, 600000);
