import { readDiagram, type Diagram } from "./types";

/** A small diagram: shapes given as [id, kind, x, y, w, h, extra], connectors as [id, from, to, extra]. */
export function diagram(
  nodes: [string, string, number, number, number, number, Record<string, unknown>?][],
  edges: [string, string, string, Record<string, unknown>?][] = [],
): Diagram {
  return readDiagram({
    v: 2,
    width: 600,
    height: 420,
    grid: true,
    nodes: nodes.map(([id, kind, x, y, w, h, extra]) => ({ id, kind, x, y, w, h, ...extra })),
    edges: edges.map(([id, from, to, extra]) => ({ id, from, to, ...extra })),
  });
}

export function byId(d: Diagram, id: string) {
  const n = d.nodes.find((x) => x.id === id);
  if (!n) throw new Error(`no shape ${id}`);
  return n;
}
