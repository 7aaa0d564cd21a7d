// Auto-arrange: an even grid, or a tree following the connectors (top to bottom or left to right).
import { contentBounds } from "./geometry";
import { snap, type DEdge, type DNode, type Diagram } from "./types";

export type Arrangement = "grid" | "treeDown" | "treeRight";
const GAP = 40;
const LEVEL_GAP = 70;

function place(d: Diagram, pos: Map<string, { x: number; y: number }>): Diagram {
  const ids = new Set(pos.keys());
  const nodes = d.nodes.map((n) => {
    const p = pos.get(n.id);
    return p ? { ...n, x: snap(p.x, d.grid), y: snap(p.y, d.grid) } : n;
  });
  const edges = d.edges.map((e) => {
    if (!ids.has(e.from) || !ids.has(e.to)) return e;
    const { fromPort: _f, toPort: _t, bend: _b, ...rest } = e;
    void _f; void _t; void _b;
    return rest as DEdge;
  });
  return { ...d, nodes, edges };
}

function arrangeGrid(shapes: DNode[]): Map<string, { x: number; y: number }> {
  const sorted = [...shapes].sort((a, b) => a.y - b.y || a.x - b.x);
  const cols = Math.ceil(Math.sqrt(sorted.length));
  const rows = Math.ceil(sorted.length / cols);
  const colW = new Array(cols).fill(0);
  const rowH = new Array(rows).fill(0);
  sorted.forEach((n, i) => {
    colW[i % cols] = Math.max(colW[i % cols], n.w);
    rowH[Math.floor(i / cols)] = Math.max(rowH[Math.floor(i / cols)], n.h);
  });
  const b = contentBounds(shapes)!;
  const out = new Map<string, { x: number; y: number }>();
  sorted.forEach((n, i) => {
    const c = i % cols, r = Math.floor(i / cols);
    const cx = b.x + colW.slice(0, c).reduce((s, v) => s + v + GAP, 0);
    const cy = b.y + rowH.slice(0, r).reduce((s, v) => s + v + GAP, 0);
    out.set(n.id, { x: cx + (colW[c] - n.w) / 2, y: cy + (rowH[r] - n.h) / 2 });
  });
  return out;
}

function arrangeTree(shapes: DNode[], edges: DEdge[], down: boolean): Map<string, { x: number; y: number }> {
  const count = shapes.length;
  const ids = new Set(shapes.map((n) => n.id));
  const links = edges.filter((e) => ids.has(e.from) && ids.has(e.to) && e.from !== e.to);
  const level = new Map(shapes.map((n) => [n.id, 0]));
  for (let round = 0; round < count; round++) {
    let changed = false;
    for (const e of links) {
      const want = Math.min(count - 1, level.get(e.from)! + 1);
      if (want > level.get(e.to)!) {
        level.set(e.to, want);
        changed = true;
      }
    }
    if (!changed) break;
  }
  const main = down ? "x" : "y";
  const depth = Math.max(...level.values());
  const levels: DNode[][] = [];
  const index = new Map<string, number>();
  for (let l = 0; l <= depth; l++) {
    const members = shapes.filter((n) => level.get(n.id) === l);
    const key = new Map<string, number>();
    for (const n of members) {
      const parents = links.filter((e) => e.to === n.id && index.has(e.from)).map((e) => index.get(e.from)!);
      key.set(n.id, l > 0 && parents.length ? parents.reduce((s, v) => s + v, 0) / parents.length : l > 0 ? n[main] / 1000 : n[main]);
    }
    // Siblings under the same parents keep their current order.
    members.sort((a, b) => key.get(a.id)! - key.get(b.id)! || a[main] - b[main]);
    members.forEach((n, i) => index.set(n.id, i));
    levels.push(members);
  }
  const along = (n: DNode) => (down ? n.w : n.h);
  const across = (n: DNode) => (down ? n.h : n.w);
  const spans = levels.map((ms) => ms.reduce((s, n) => s + along(n), 0) + GAP * Math.max(0, ms.length - 1));
  const widest = Math.max(...spans);
  const b = contentBounds(shapes)!;
  const out = new Map<string, { x: number; y: number }>();
  let depthAt = down ? b.y : b.x;
  levels.forEach((ms, l) => {
    if (!ms.length) return;
    const thick = Math.max(...ms.map(across));
    let at = (down ? b.x : b.y) + (widest - spans[l]) / 2;
    for (const n of ms) {
      const off = depthAt + (thick - across(n)) / 2;
      out.set(n.id, down ? { x: at, y: off } : { x: off, y: at });
      at += along(n) + GAP;
    }
    depthAt += thick + LEVEL_GAP;
  });
  return out;
}

/** Arranges the selection when it holds two or more shapes, else all shapes. */
export function autoArrange(d: Diagram, selected: Set<string>, how: Arrangement): Diagram {
  const picked = d.nodes.filter((n) => selected.has(n.id));
  const shapes = picked.length >= 2 ? picked : d.nodes;
  if (shapes.length < 2) return d;
  const pos = how === "grid" ? arrangeGrid(shapes) : arrangeTree(shapes, d.edges, how === "treeDown");
  return place(d, pos);
}
