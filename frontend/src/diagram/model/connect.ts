// Connecting shapes: a new connector between two shapes, and the connected copy added beyond a side.
import { entityHeight } from "../../editor/markdown/records";
import { freshId, takenIds } from "./ids";
import type { DEdge, DNode, Diagram, Port, Route } from "./types";

const OPPOSITE: Record<Port, Port> = { n: "s", s: "n", e: "w", w: "e" };
export const COPY_GAP = 60;

/** A new connector: no start end, an arrow end, the current route, no label. */
export function connect(d: Diagram, from: string, to: string, route: Route, fromPort?: Port, toPort?: Port): { diagram: Diagram; edge: DEdge } {
  const edge: DEdge = { id: freshId(takenIds(d)), from, to, start: "none", end: "arrow", route, dashed: false, label: "" };
  if (fromPort) edge.fromPort = fromPort;
  if (toPort) edge.toPort = toPort;
  return { diagram: { ...d, edges: [...d.edges, edge] }, edge };
}

/** A shape of the same kind, size and style placed 60 units beyond the side, connected from that port to the opposite one. */
export function addConnectedCopy(d: Diagram, sourceId: string, side: Port, route: Route): { diagram: Diagram; node: DNode } | null {
  const src = d.nodes.find((n) => n.id === sourceId);
  if (!src) return null;
  const copy: DNode = { ...src, id: freshId(takenIds(d)), text: "" };
  delete copy.locked;
  delete copy.group;
  if (src.style) copy.style = { ...src.style };
  if (side === "e") copy.x = src.x + src.w + COPY_GAP;
  if (side === "w") copy.x = src.x - COPY_GAP - src.w;
  if (side === "s") copy.y = src.y + src.h + COPY_GAP;
  if (side === "n") copy.y = src.y - COPY_GAP - src.h;
  if (src.kind === "entity") {
    copy.text = "Entity";
    copy.fields = [{ key: "PK", name: "id", type: "int" }];
    copy.h = entityHeight(1);
    if (side === "n") copy.y = src.y - COPY_GAP - copy.h;
  }
  const withNode = { ...d, nodes: [...d.nodes, copy] };
  return { diagram: connect(withNode, src.id, copy.id, route, side, OPPOSITE[side]).diagram, node: copy };
}
