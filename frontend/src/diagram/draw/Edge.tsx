// One connector as drawn: its route, end markers, end texts and label, with a wide invisible
// path that takes the pointer.
import { memo } from "react";
import { routeOf, type EdgePath } from "../model/geometry";
import type { DEdge, DNode, Point } from "../model/types";
import { markerParts, placePath } from "./markers";
import { dashArray, LINE_WIDTH, unlessInherited } from "./Shape";

export function pathData(p: EdgePath): string {
  const [a, ...rest] = p.points;
  if (p.curved) return `M${a.x},${a.y}C${rest.map((q) => `${q.x},${q.y}`).join(" ")}`;
  return `M${a.x},${a.y}` + rest.map((q) => `L${q.x},${q.y}`).join("");
}

/** The end point and the point the last segment comes from, for each end. */
function ends(p: EdgePath): { start: [Point, Point]; end: [Point, Point] } {
  const pts = p.points;
  const n = pts.length;
  const before = (i: number, step: number): Point => {
    for (let j = i + step; j >= 0 && j < n; j += step) if (pts[j].x !== pts[i].x || pts[j].y !== pts[i].y) return pts[j];
    return { x: pts[i].x - 1, y: pts[i].y };
  };
  return { start: [pts[0], before(0, 1)], end: [pts[n - 1], before(n - 1, -1)] };
}

function Marker({ kind, route, end, color, bg, scale }: { kind: string; route: Drawn; end: "start" | "end"; color: string; bg: string; scale: number }) {
  const parts = markerParts(kind);
  if (!parts.length) return null;
  const paths = placedMarker(route, end, kind, scale);
  const fill = (m: (typeof parts)[number]) => (m.fill === "line" ? color : m.fill === "bg" ? bg : "none");
  // Placed in the drawing's coordinates rather than under a transform of its own, and one element
  // where the marker has one part: large diagrams draw hundreds of them.
  const width = unlessInherited(LINE_WIDTH * scale, LINE_WIDTH);
  if (parts.length === 1) return <path d={paths[0]} fill={fill(parts[0])} strokeWidth={width} />;
  return (
    <g strokeWidth={width}>
      {parts.map((m, i) => (
        <path key={i} d={paths[i]} fill={fill(m)} />
      ))}
    </g>
  );
}

interface Drawn {
  d: string;
  start: [Point, Point];
  end: [Point, Point];
  /** Placed end markers by end, kind and scale. */
  markers: Map<string, string[]>;
}

const drawn = new WeakMap<EdgePath, Drawn>();

/** A route's path data, end directions and placed markers, worked out once per route. */
function drawnRoute(p: EdgePath): Drawn {
  let out = drawn.get(p);
  if (!out) drawn.set(p, (out = { d: pathData(p), ...ends(p), markers: new Map() }));
  return out;
}

function placedMarker(route: Drawn, end: "start" | "end", kind: string, scale: number): string[] {
  const key = `${end} ${kind} ${scale}`;
  let paths = route.markers.get(key);
  if (!paths) {
    const [at, from] = route[end];
    const angle = (Math.atan2(at.y - from.y, at.x - from.x) * 180) / Math.PI;
    route.markers.set(key, (paths = markerParts(kind).map((m) => placePath(m.d, at, angle, scale))));
  }
  return paths;
}

function endTextPos(at: Point, from: Point): Point {
  const len = Math.hypot(from.x - at.x, from.y - at.y) || 1;
  const ux = (from.x - at.x) / len, uy = (from.y - at.y) / len;
  return { x: at.x + ux * 28 - uy * 12, y: at.y + uy * 28 + ux * 12 };
}

/** One connector, its line and ends in its colour; `hit` adds the wide invisible path that takes
 *  the pointer (the editor's canvas). */
export const EdgeView = memo(function EdgeView({ e, a, b, color, bg, text, hit }: { e: DEdge; a: DNode; b: DNode; color: string; bg: string; text: string; hit?: boolean }) {
  const p = routeOf(e, a, b);
  const route = drawnRoute(p);
  const { d, start, end } = route;
  const width = e.strokeWidth ?? LINE_WIDTH;
  const stroke = e.stroke ?? color;
  const scale = width / LINE_WIDTH > 1 ? Math.sqrt(width / LINE_WIDTH) : 1;
  const dash = e.dash ?? (e.dashed ? "dashed" : undefined);
  const texts: [string | undefined, Point][] = [
    [e.startText, endTextPos(start[0], start[1])],
    [e.endText, endTextPos(end[0], end[1])],
  ];
  return (
    <g data-edge={e.id} fill="none" stroke={stroke}>
      <path d={d} strokeWidth={unlessInherited(width, LINE_WIDTH)} strokeDasharray={dashArray(dash, width)} />
      {hit && <path className="qn-dg-hit" d={d} />}
      <Marker kind={e.start} route={route} end="start" color={stroke} bg={bg} scale={scale} />
      <Marker kind={e.end} route={route} end="end" color={stroke} bg={bg} scale={scale} />
      {(e.label || e.startText || e.endText) && (
        <g stroke="none" fontSize={11} fill={text} dominantBaseline="middle">
          {texts.map(([t, at], i) => t && <text key={i} x={at.x} y={at.y}>{t}</text>)}
          {e.label && (
            <text x={p.label.x} y={p.label.y} fontSize={12} stroke={bg} strokeWidth={4} paintOrder="stroke" strokeLinejoin="round">
              {e.label}
            </text>
          )}
        </g>
      )}
    </g>
  );
});
