// Bounds of shapes, their ports and the three connector routes.
import type { Box, DEdge, DNode, Point, Port } from "./types";

const ACTOR_CAPTION = 24;

export function center(n: DNode): Point {
  return { x: n.x + n.w / 2, y: n.y + n.h / 2 };
}

function rotateAbout(p: Point, c: Point, deg: number): Point {
  if (!deg) return p;
  const a = (deg * Math.PI) / 180;
  const cos = Math.cos(a);
  const sin = Math.sin(a);
  const dx = p.x - c.x;
  const dy = p.y - c.y;
  return { x: c.x + dx * cos - dy * sin, y: c.y + dx * sin + dy * cos };
}

/** The box around a shape as drawn: rotated corners, plus an actor's caption. */
export function nodeBounds(n: DNode): Box {
  const h = n.kind === "actor" ? n.h + ACTOR_CAPTION : n.h;
  if (!n.rot) return { x: n.x, y: n.y, w: n.w, h };
  const c = center(n);
  const corners = [
    { x: n.x, y: n.y },
    { x: n.x + n.w, y: n.y },
    { x: n.x + n.w, y: n.y + h },
    { x: n.x, y: n.y + h },
  ].map((p) => rotateAbout(p, c, n.rot!));
  const xs = corners.map((p) => p.x);
  const ys = corners.map((p) => p.y);
  const x = Math.min(...xs);
  const y = Math.min(...ys);
  return { x, y, w: Math.max(...xs) - x, h: Math.max(...ys) - y };
}

export function unionBounds(boxes: Box[]): Box | null {
  if (!boxes.length) return null;
  let x1 = Infinity, y1 = Infinity, x2 = -Infinity, y2 = -Infinity;
  for (const b of boxes) {
    x1 = Math.min(x1, b.x);
    y1 = Math.min(y1, b.y);
    x2 = Math.max(x2, b.x + b.w);
    y2 = Math.max(y2, b.y + b.h);
  }
  return { x: x1, y: y1, w: x2 - x1, h: y2 - y1 };
}

export function contentBounds(nodes: DNode[]): Box | null {
  return unionBounds(nodes.map(nodeBounds));
}

export function slant(n: DNode): number {
  return Math.min(20, n.w / 4);
}

/** A port's point before rotation. */
function localPort(n: DNode, port: Port): Point {
  const c = center(n);
  switch (port) {
    case "n":
      return { x: c.x, y: n.y };
    case "s":
      return { x: c.x, y: n.y + n.h };
    case "e":
    case "w": {
      let inset = 0;
      if (n.kind === "triangle") inset = n.w / 4;
      else if (n.kind === "parallelogram" || n.kind === "trapezoid") inset = slant(n) / 2;
      return { x: port === "w" ? n.x + inset : n.x + n.w - inset, y: c.y };
    }
  }
}

export function portPoint(n: DNode, port: Port): Point {
  return rotateAbout(localPort(n, port), center(n), n.rot ?? 0);
}

const DIRS: Record<Port, Point> = { n: { x: 0, y: -1 }, e: { x: 1, y: 0 }, s: { x: 0, y: 1 }, w: { x: -1, y: 0 } };

/** The port's outward direction, following the rotation and rounded to the nearest axis. */
export function portDir(n: DNode, port: Port): Point {
  const base = DIRS[port];
  const d = rotateAbout(base, { x: 0, y: 0 }, n.rot ?? 0);
  if (Math.abs(d.x) >= Math.abs(d.y)) return { x: Math.sign(d.x), y: 0 };
  return { x: 0, y: Math.sign(d.y) };
}

const ELLIPTIC = new Set(["ellipse", "circle", "cloud"]);

/** Where the line from `toward` to the shape's centre meets its outline. */
export function outlinePoint(n: DNode, toward: Point): Point {
  const c = center(n);
  const rot = n.rot ?? 0;
  const p = rotateAbout(toward, c, -rot);
  const dx = p.x - c.x;
  const dy = p.y - c.y;
  if (dx === 0 && dy === 0) return c;
  const a = n.w / 2;
  const b = n.h / 2;
  let t: number;
  if (ELLIPTIC.has(n.kind)) t = 1 / Math.sqrt((dx * dx) / (a * a) + (dy * dy) / (b * b));
  else if (n.kind === "diamond") t = 1 / (Math.abs(dx) / a + Math.abs(dy) / b);
  else t = 1 / Math.max(Math.abs(dx) / a, Math.abs(dy) / b);
  return rotateAbout({ x: c.x + dx * t, y: c.y + dy * t }, c, rot);
}

/** The port facing `toward`, by the offset from the centre relative to the shape's size. */
export function facingPort(n: DNode, toward: Point): Port {
  const c = center(n);
  const dx = (toward.x - c.x) / n.w;
  const dy = (toward.y - c.y) / n.h;
  if (Math.abs(dx) > Math.abs(dy)) return dx >= 0 ? "e" : "w";
  return dy >= 0 ? "s" : "n";
}

export interface EdgePath {
  /** Straight and elbow: the polyline; curved: start, control 1, control 2, end. */
  points: Point[];
  curved: boolean;
  label: Point;
  fromPort?: Port;
  toPort?: Port;
}

export const ELBOW_STUB = 18;

function dedupe(points: Point[]): Point[] {
  const out: Point[] = [];
  for (const p of points) {
    const last = out[out.length - 1];
    if (!last || Math.abs(last.x - p.x) > 1e-9 || Math.abs(last.y - p.y) > 1e-9) out.push(p);
  }
  for (let i = 1; i < out.length - 1; ) {
    const a = out[i - 1], b = out[i], c = out[i + 1];
    const cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
    if (Math.abs(cross) < 1e-9) out.splice(i, 1);
    else i++;
  }
  return out;
}

export function polylineLength(points: Point[]): number {
  let len = 0;
  for (let i = 1; i < points.length; i++) len += Math.hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
  return len;
}

export function pointAlong(points: Point[], dist: number): Point {
  let left = dist;
  for (let i = 1; i < points.length; i++) {
    const a = points[i - 1], b = points[i];
    const seg = Math.hypot(b.x - a.x, b.y - a.y);
    if (left <= seg && seg > 0) return { x: a.x + ((b.x - a.x) * left) / seg, y: a.y + ((b.y - a.y) * left) / seg };
    left -= seg;
  }
  return points[points.length - 1];
}

function bezierAt(p: Point[], t: number): Point {
  const u = 1 - t;
  const k = [u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t];
  return { x: k.reduce((s, v, i) => s + v * p[i].x, 0), y: k.reduce((s, v, i) => s + v * p[i].y, 0) };
}

/** Ports for curved and elbow routes: the given ones, else those facing the other end. */
function endPorts(e: DEdge, a: DNode, b: DNode): [Port, Port] {
  const bTarget = e.toPort ? portPoint(b, e.toPort) : center(b);
  const aTarget = e.fromPort ? portPoint(a, e.fromPort) : center(a);
  return [e.fromPort ?? facingPort(a, bTarget), e.toPort ?? facingPort(b, aTarget)];
}

export function edgePath(e: DEdge, a: DNode, b: DNode): EdgePath {
  if (e.route === "straight") {
    const aRef = e.fromPort ? portPoint(a, e.fromPort) : center(a);
    const bRef = e.toPort ? portPoint(b, e.toPort) : center(b);
    const p1 = e.fromPort ? aRef : outlinePoint(a, bRef);
    const p2 = e.toPort ? bRef : outlinePoint(b, aRef);
    return { points: [p1, p2], curved: false, label: { x: (p1.x + p2.x) / 2, y: (p1.y + p2.y) / 2 } };
  }
  const [fp, tp] = endPorts(e, a, b);
  const p1 = portPoint(a, fp);
  const p2 = portPoint(b, tp);
  const d1 = portDir(a, fp);
  const d2 = portDir(b, tp);
  if (e.route === "curved") {
    const dist = Math.max(40, Math.hypot(p2.x - p1.x, p2.y - p1.y) / 2.5);
    const pts = [p1, { x: p1.x + d1.x * dist, y: p1.y + d1.y * dist }, { x: p2.x + d2.x * dist, y: p2.y + d2.y * dist }, p2];
    return { points: pts, curved: true, label: bezierAt(pts, 0.5), fromPort: fp, toPort: tp };
  }
  const s1 = { x: p1.x + d1.x * ELBOW_STUB, y: p1.y + d1.y * ELBOW_STUB };
  const s2 = { x: p2.x + d2.x * ELBOW_STUB, y: p2.y + d2.y * ELBOW_STUB };
  const h1 = d1.x !== 0;
  const h2 = d2.x !== 0;
  let mid: Point[];
  if (h1 && h2) {
    const x = e.bend ?? (s1.x + s2.x) / 2;
    mid = [{ x, y: s1.y }, { x, y: s2.y }];
  } else if (!h1 && !h2) {
    const y = e.bend ?? (s1.y + s2.y) / 2;
    mid = [{ x: s1.x, y }, { x: s2.x, y }];
  } else {
    mid = [h1 ? { x: s2.x, y: s1.y } : { x: s1.x, y: s2.y }];
  }
  const points = dedupe([p1, s1, ...mid, s2, p2]);
  return { points, curved: false, label: pointAlong(points, polylineLength(points) / 2), fromPort: fp, toPort: tp };
}

const routes = new WeakMap<DEdge, { a: DNode; b: DNode; path: EdgePath }>();

/** The connector's route, computed once for the same connector between the same two shapes: a
 *  diagram is never changed in place, so the drawing in the page, the full editor opened over it
 *  and the editing aids share one route per connector until one of the three objects is replaced. */
export function routeOf(e: DEdge, a: DNode, b: DNode): EdgePath {
  const known = routes.get(e);
  if (known && known.a === a && known.b === b) return known.path;
  const path = edgePath(e, a, b);
  routes.set(e, { a, b, path });
  return path;
}
