// Edits of shapes and connectors: moving (containers carry their contents), deleting, grouping,
// locking, aligning, distributing, ordering and rotating. Every function returns a new diagram.
import { nodeBounds, unionBounds, center } from "./geometry";
import { freshId, takenIds } from "./ids";
import type { Box, DNode, Diagram } from "./types";

function inside(inner: Box, outer: Box): boolean {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w && inner.y + inner.h <= outer.y + outer.h;
}

/** The shapes a drag of the selection moves: its unlocked shapes and the unlocked shapes wholly inside a selected container. */
export function movingIds(d: Diagram, selected: Set<string>): Set<string> {
  const out = new Set<string>();
  for (const n of d.nodes) if (selected.has(n.id) && !n.locked) out.add(n.id);
  for (const c of d.nodes) {
    if (c.kind !== "container" || !selected.has(c.id)) continue;
    const box = nodeBounds(c);
    for (const n of d.nodes) if (n.id !== c.id && !n.locked && inside(nodeBounds(n), box)) out.add(n.id);
  }
  return out;
}

export function moveNodes(d: Diagram, ids: Set<string>, dx: number, dy: number): Diagram {
  if (!ids.size || (dx === 0 && dy === 0)) return d;
  return { ...d, nodes: d.nodes.map((n) => (ids.has(n.id) ? { ...n, x: n.x + dx, y: n.y + dy } : n)) };
}

/** Arrow-key nudge: the unlocked selected shapes by 1 unit, or 10 with Shift. */
export function nudge(d: Diagram, selected: Set<string>, dx: number, dy: number): Diagram {
  const ids = new Set(d.nodes.filter((n) => selected.has(n.id) && !n.locked).map((n) => n.id));
  return moveNodes(d, ids, dx, dy);
}

/** Removes the selected unlocked shapes, the selected connectors and every connector touching a removed shape. */
export function deleteSelection(d: Diagram, selected: Set<string>): Diagram {
  const gone = new Set(d.nodes.filter((n) => selected.has(n.id) && !n.locked).map((n) => n.id));
  const edges = d.edges.filter((e) => !selected.has(e.id) && !gone.has(e.from) && !gone.has(e.to));
  if (!gone.size && edges.length === d.edges.length) return d;
  return { ...d, nodes: d.nodes.filter((n) => !gone.has(n.id)), edges };
}

export function group(d: Diagram, selected: Set<string>): Diagram {
  const members = d.nodes.filter((n) => selected.has(n.id));
  if (members.length < 2) return d;
  const gid = freshId(new Set(d.nodes.map((n) => n.group ?? "")));
  return { ...d, nodes: d.nodes.map((n) => (selected.has(n.id) ? { ...n, group: gid } : n)) };
}

export function ungroup(d: Diagram, selected: Set<string>): Diagram {
  return {
    ...d,
    nodes: d.nodes.map((n) => {
      if (!selected.has(n.id) || !n.group) return n;
      const { group: _g, ...rest } = n;
      void _g;
      return rest;
    }),
  };
}

/** Locks the selected shapes, or unlocks them when all are locked. */
export function toggleLock(d: Diagram, selected: Set<string>): Diagram {
  const sel = d.nodes.filter((n) => selected.has(n.id));
  if (!sel.length) return d;
  const unlock = sel.every((n) => n.locked);
  return {
    ...d,
    nodes: d.nodes.map((n) => {
      if (!selected.has(n.id)) return n;
      if (unlock) {
        const { locked: _l, ...rest } = n;
        void _l;
        return rest;
      }
      return { ...n, locked: true };
    }),
  };
}

/** A click on a shape selects it with every shape of its group. */
export function withGroups(d: Diagram, ids: Iterable<string>): Set<string> {
  const out = new Set(ids);
  const groups = new Set(d.nodes.filter((n) => out.has(n.id) && n.group).map((n) => n.group));
  for (const n of d.nodes) if (n.group && groups.has(n.group)) out.add(n.id);
  return out;
}

export type Alignment = "left" | "center" | "right" | "top" | "middle" | "bottom";

export function align(d: Diagram, selected: Set<string>, how: Alignment): Diagram {
  const sel = d.nodes.filter((n) => selected.has(n.id) && !n.locked);
  if (sel.length < 2) return d;
  const b = unionBounds(sel.map((n) => ({ x: n.x, y: n.y, w: n.w, h: n.h })))!;
  const place = (n: DNode): DNode => {
    switch (how) {
      case "left": return { ...n, x: b.x };
      case "center": return { ...n, x: b.x + (b.w - n.w) / 2 };
      case "right": return { ...n, x: b.x + b.w - n.w };
      case "top": return { ...n, y: b.y };
      case "middle": return { ...n, y: b.y + (b.h - n.h) / 2 };
      case "bottom": return { ...n, y: b.y + b.h - n.h };
    }
  };
  return { ...d, nodes: d.nodes.map((n) => (sel.includes(n) ? place(n) : n)) };
}

/** Keeps the outer shapes and spaces the others evenly by their extents. */
export function distribute(d: Diagram, selected: Set<string>, axis: "horizontal" | "vertical"): Diagram {
  const sel = d.nodes.filter((n) => selected.has(n.id) && !n.locked);
  if (sel.length < 3) return d;
  const pos = axis === "horizontal" ? "x" : "y";
  const size = axis === "horizontal" ? "w" : "h";
  const sorted = [...sel].sort((a, b) => a[pos] - b[pos]);
  const start = sorted[0][pos];
  const end = Math.max(...sorted.map((n) => n[pos] + n[size]));
  const total = sorted.reduce((s, n) => s + n[size], 0);
  const gap = (end - start - total) / (sorted.length - 1);
  const placed = new Map<string, number>();
  let at = start;
  for (const n of sorted) {
    placed.set(n.id, at);
    at += n[size] + gap;
  }
  const last = sorted[sorted.length - 1];
  placed.set(last.id, last[pos]);
  return { ...d, nodes: d.nodes.map((n) => (placed.has(n.id) ? { ...n, [pos]: placed.get(n.id)! } : n)) };
}

export function bringToFront(d: Diagram, selected: Set<string>): Diagram {
  return { ...d, nodes: [...d.nodes.filter((n) => !selected.has(n.id)), ...d.nodes.filter((n) => selected.has(n.id))] };
}

export function sendToBack(d: Diagram, selected: Set<string>): Diagram {
  return { ...d, nodes: [...d.nodes.filter((n) => selected.has(n.id)), ...d.nodes.filter((n) => !selected.has(n.id))] };
}

function normRot(r: number): number | undefined {
  const v = ((r % 360) + 360) % 360;
  return v === 0 ? undefined : v;
}

/** Turns one shape by ±90, or several about the centre of their common bounds, each also turning. */
export function rotate90(d: Diagram, selected: Set<string>, clockwise: boolean): Diagram {
  const sel = d.nodes.filter((n) => selected.has(n.id) && !n.locked);
  if (!sel.length) return d;
  const delta = clockwise ? 90 : -90;
  const pivot = sel.length > 1 ? unionBounds(sel.map(nodeBounds))! : null;
  const pc = pivot ? { x: pivot.x + pivot.w / 2, y: pivot.y + pivot.h / 2 } : null;
  const turn = (n: DNode): DNode => {
    const out: DNode = { ...n };
    const rot = normRot((n.rot ?? 0) + delta);
    if (rot === undefined) delete out.rot;
    else out.rot = rot;
    if (pc) {
      const c = center(n);
      const dx = c.x - pc.x, dy = c.y - pc.y;
      const nc = clockwise ? { x: pc.x - dy, y: pc.y + dx } : { x: pc.x + dy, y: pc.y - dx };
      out.x = nc.x - n.w / 2;
      out.y = nc.y - n.h / 2;
    }
    return out;
  };
  return { ...d, nodes: d.nodes.map((n) => (sel.includes(n) ? turn(n) : n)) };
}

/** New ids for everything in a set of shapes and connectors, and one new group id per group. */
export function cloneWithNewIds(d: Diagram, nodes: DNode[], edges: Diagram["edges"]): { nodes: DNode[]; edges: Diagram["edges"] } {
  const taken = takenIds(d);
  const ids = new Map<string, string>();
  const groups = new Map<string, string>();
  const existingGroups = new Set(d.nodes.map((n) => n.group ?? ""));
  const outNodes = nodes.map((n) => {
    const id = freshId(taken);
    ids.set(n.id, id);
    const copy: DNode = { ...n, id, style: n.style ? { ...n.style } : undefined, fields: n.fields?.map((f) => ({ ...f })) };
    if (!copy.style) delete copy.style;
    if (!copy.fields) delete copy.fields;
    if (n.group) {
      if (!groups.has(n.group)) groups.set(n.group, freshId(existingGroups));
      copy.group = groups.get(n.group);
    }
    return copy;
  });
  const outEdges = edges
    .filter((e) => ids.has(e.from) && ids.has(e.to))
    .map((e) => ({ ...e, id: freshId(taken), from: ids.get(e.from)!, to: ids.get(e.to)! }));
  return { nodes: outNodes, edges: outEdges };
}
