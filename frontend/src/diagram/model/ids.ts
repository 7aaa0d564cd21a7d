import { newDiagramId } from "../../editor/markdown/records";

export function freshId(taken: Set<string>): string {
  let id = newDiagramId();
  while (taken.has(id)) id = newDiagramId();
  taken.add(id);
  return id;
}

export function takenIds(d: { nodes: { id: string }[]; edges: { id: string }[] }): Set<string> {
  return new Set([...d.nodes.map((n) => n.id), ...d.edges.map((e) => e.id)]);
}
