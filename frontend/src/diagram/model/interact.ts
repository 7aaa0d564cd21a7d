// Pointer gestures turned into edits: snapping a moved group to other shapes or the grid,
// resizing in a shape's rotated frame, the rotation handle's angle, and box selection.
import { center, contentBounds, nodeBounds, routeOf } from "./geometry";
import { GRID, snap, type Box, type DNode, type Diagram, type Point } from "./types";

export const SNAP_PX = 6;
export const MIN_SIZE = 20;

export interface Guide {
  axis: "x" | "y";
  at: number;
}

/** The offset that snaps the moved bounds to other shapes' edges and centres (within `tol` units),
 *  else to the grid, per axis; with the guide lines of the matches. */
export function snapMove(d: Diagram, moving: Set<string>, dx: number, dy: number, tol: number): { dx: number; dy: number; guides: Guide[] } {
  const box = contentBounds(d.nodes.filter((n) => moving.has(n.id)));
  if (!box) return { dx, dy, guides: [] };
  const others = d.nodes.filter((n) => !moving.has(n.id)).map(nodeBounds);
  const guides: Guide[] = [];
  const axis = (pos: number, size: number, delta: number, key: "x" | "y") => {
    const mine = [pos + delta, pos + delta + size / 2, pos + delta + size];
    let best: { off: number; at: number } | null = null;
    for (const o of others) {
      const op = key === "x" ? o.x : o.y;
      const os = key === "x" ? o.w : o.h;
      for (const t of [op, op + os / 2, op + os]) {
        for (const m of mine) {
          const off = t - m;
          if (Math.abs(off) <= tol && (!best || Math.abs(off) < Math.abs(best.off))) best = { off, at: t };
        }
      }
    }
    if (best) {
      guides.push({ axis: key, at: best.at });
      return delta + best.off;
    }
    if (!d.grid) return Math.round(delta);
    return snap(pos + delta, true) - pos;
  };
  return { dx: axis(box.x, box.w, dx, "x"), dy: axis(box.y, box.h, dy, "y"), guides };
}

export type Handle = "nw" | "n" | "ne" | "e" | "se" | "s" | "sw" | "w";

function rot(p: Point, deg: number): Point {
  const a = (deg * Math.PI) / 180;
  return { x: p.x * Math.cos(a) - p.y * Math.sin(a), y: p.x * Math.sin(a) + p.y * Math.cos(a) };
}

/** A shape resized by dragging a handle by (dx, dy) diagram units: the movement is taken in the
 *  shape's rotated frame, edges snap to the grid, Shift on a corner keeps the aspect ratio, sizes
 *  stay at least 20 and the opposite side stays where it was. */
export function resizeNode(n: DNode, handle: Handle, dx: number, dy: number, opts: { grid: boolean; keepRatio: boolean }): DNode {
  const r = n.rot ?? 0;
  const local = rot({ x: dx, y: dy }, -r);
  let left = 0, top = 0, right = n.w, bottom = n.h;
  if (handle.includes("w")) left = Math.min(right - MIN_SIZE, local.x);
  if (handle.includes("e")) right = Math.max(left + MIN_SIZE, n.w + local.x);
  if (handle.includes("n")) top = Math.min(bottom - MIN_SIZE, local.y);
  if (handle.includes("s")) bottom = Math.max(top + MIN_SIZE, n.h + local.y);
  if (!r && opts.grid) {
    const sx = (v: number) => snap(n.x + v, true) - n.x;
    const sy = (v: number) => snap(n.y + v, true) - n.y;
    if (handle.includes("w")) left = Math.min(right - MIN_SIZE, sx(left));
    if (handle.includes("e")) right = Math.max(left + MIN_SIZE, sx(right));
    if (handle.includes("n")) top = Math.min(bottom - MIN_SIZE, sy(top));
    if (handle.includes("s")) bottom = Math.max(top + MIN_SIZE, sy(bottom));
  }
  let w = right - left, h = bottom - top;
  if (opts.keepRatio && handle.length === 2) {
    const k = Math.max(w / n.w, h / n.h);
    w = Math.max(MIN_SIZE, n.w * k);
    h = Math.max(MIN_SIZE, n.h * k);
    if (handle.includes("w")) left = right - w;
    else right = left + w;
    if (handle.includes("n")) top = bottom - h;
    else bottom = top + h;
  }
  // The new box's centre in the unrotated frame, turned back about the old centre.
  const oldC = { x: n.w / 2, y: n.h / 2 };
  const newC = { x: (left + right) / 2, y: (top + bottom) / 2 };
  const off = rot({ x: newC.x - oldC.x, y: newC.y - oldC.y }, r);
  const c = center(n);
  const out = { ...n, w: Math.round(w), h: Math.round(h) };
  out.x = Math.round(c.x + off.x - out.w / 2);
  out.y = Math.round(c.y + off.y - out.h / 2);
  return out;
}

/** The rotation handle's angle from the centre (0 pointing up): multiples of 15 with Shift or
 *  within 4 degrees of one, else whole degrees; in 0–359. */
export function handleAngle(c: Point, p: Point, shift: boolean): number {
  let a = (Math.atan2(p.x - c.x, -(p.y - c.y)) * 180) / Math.PI;
  a = ((a % 360) + 360) % 360;
  const near = Math.round(a / 15) * 15;
  const out = shift || Math.abs(a - near) <= 4 ? near : Math.round(a);
  return out % 360;
}

function touches(a: Box, b: Box): boolean {
  return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}
function within(inner: Box, outer: Box): boolean {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w && inner.y + inner.h <= outer.y + outer.h;
}
function pointIn(p: Point, b: Box): boolean {
  return p.x >= b.x && p.x <= b.x + b.w && p.y >= b.y && p.y <= b.y + b.h;
}

/** What a selection rectangle takes: shapes touching it (a container only when wholly inside) and
 *  connectors with any point of their path inside. */
export function boxSelect(d: Diagram, box: Box): Set<string> {
  const out = new Set<string>();
  const byId = new Map(d.nodes.map((n) => [n.id, n]));
  for (const n of d.nodes) {
    const b = nodeBounds(n);
    if (n.kind === "container" ? within(b, box) : touches(b, box)) out.add(n.id);
  }
  for (const e of d.edges) {
    const a = byId.get(e.from), b = byId.get(e.to);
    if (!a || !b) continue;
    const path = routeOf(e, a, b);
    const pts = sample(path.points, path.curved);
    if (pts.some((p) => pointIn(p, box))) out.add(e.id);
  }
  return out;
}

/** Points along a path, every few units, for hit tests. */
export function sample(points: Point[], curved: boolean): Point[] {
  const out: Point[] = [];
  if (curved) {
    for (let i = 0; i <= 24; i++) {
      const t = i / 24, u = 1 - t;
      const k = [u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t];
      out.push({ x: k.reduce((s, v, j) => s + v * points[j].x, 0), y: k.reduce((s, v, j) => s + v * points[j].y, 0) });
    }
    return out;
  }
  for (let i = 1; i < points.length; i++) {
    const a = points[i - 1], b = points[i];
    const steps = Math.max(1, Math.ceil(Math.hypot(b.x - a.x, b.y - a.y) / GRID));
    for (let s = 0; s <= steps; s++) out.push({ x: a.x + ((b.x - a.x) * s) / steps, y: a.y + ((b.y - a.y) * s) / steps });
  }
  return out;
}

/** The topmost shape whose box (grown by `grow`) holds the point. */
export function shapeAt(d: Diagram, p: Point, grow = 0, skip?: string): DNode | null {
  for (let i = d.nodes.length - 1; i >= 0; i--) {
    const n = d.nodes[i];
    if (n.id === skip) continue;
    const b = nodeBounds(n);
    if (p.x >= b.x - grow && p.x <= b.x + b.w + grow && p.y >= b.y - grow && p.y <= b.y + b.h + grow) return n;
  }
  return null;
}
