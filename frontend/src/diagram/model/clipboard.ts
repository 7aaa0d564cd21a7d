// The shape clipboard: copied shapes with the connectors between them. Each paste since the copy
// is offset by a further 20 units; a paste at the pointer places the copies there.
import { contentBounds } from "./geometry";
import { cloneWithNewIds, deleteSelection } from "./edit";
import type { DEdge, DNode, Diagram, Point } from "./types";

export const PASTE_OFFSET = 20;

export interface Clipboard {
  nodes: DNode[];
  edges: DEdge[];
  pastes: number;
}

export function copySelection(d: Diagram, selected: Set<string>): Clipboard | null {
  const nodes = d.nodes.filter((n) => selected.has(n.id));
  if (!nodes.length) return null;
  const ids = new Set(nodes.map((n) => n.id));
  const edges = d.edges.filter((e) => ids.has(e.from) && ids.has(e.to));
  return { nodes: structuredClone(nodes), edges: structuredClone(edges), pastes: 0 };
}

export function cutSelection(d: Diagram, selected: Set<string>): { diagram: Diagram; clip: Clipboard | null } {
  return { diagram: deleteSelection(d, selected), clip: copySelection(d, selected) };
}

export interface PasteResult {
  diagram: Diagram;
  clip: Clipboard;
  selection: Set<string>;
}

export function paste(d: Diagram, clip: Clipboard, at?: Point): PasteResult {
  const pastes = clip.pastes + 1;
  let dx = PASTE_OFFSET * pastes;
  let dy = dx;
  if (at) {
    const b = contentBounds(clip.nodes)!;
    dx = at.x - b.x;
    dy = at.y - b.y;
  }
  const copy = cloneWithNewIds(d, clip.nodes, clip.edges);
  const nodes = copy.nodes.map((n) => ({ ...n, x: n.x + dx, y: n.y + dy }));
  return {
    diagram: { ...d, nodes: [...d.nodes, ...nodes], edges: [...d.edges, ...copy.edges] },
    clip: { ...clip, pastes },
    selection: new Set([...nodes.map((n) => n.id), ...copy.edges.map((e) => e.id)]),
  };
}

export function duplicate(d: Diagram, selected: Set<string>): PasteResult | null {
  const clip = copySelection(d, selected);
  return clip ? paste(d, clip) : null;
}
