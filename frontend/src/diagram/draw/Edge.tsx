// One connector as drawn: its route, end markers, end texts and label, with a wide invisible
// path that takes the pointer.
import { memo } from "react";
import { edgePath, type EdgePath } from "../model/geometry";
import type { DEdge, DNode, Point } from "../model/types";
import { markerParts } from "./markers";
import { dashArray, FONT } from "./Shape";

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

function Marker({ kind, at, from, color, bg, scale }: { kind: string; at: Point; from: Point; color: string; bg: string; scale: number }) {
  const parts = markerParts(kind);
  if (!parts.length) return null;
  const angle = (Math.atan2(at.y - from.y, at.x - from.x) * 180) / Math.PI;
  const transform = `translate(${at.x},${at.y}) rotate(${angle}) scale(${scale})`;
  const fill = (m: (typeof parts)[number]) => (m.fill === "line" ? color : m.fill === "bg" ? bg : "none");
  // One element per marker where it has one part: large diagrams draw hundreds of them.
  if (parts.length === 1) return <path transform={transform} d={parts[0].d} fill={fill(parts[0])} stroke={color} strokeWidth={1.5} strokeLinejoin="round" />;
  return (
    <g transform={transform} stroke={color} strokeWidth={1.5} strokeLinejoin="round">
      {parts.map((m, i) => (
        <path key={i} d={m.d} fill={fill(m)} />
      ))}
    </g>
  );
}

function endTextPos(at: Point, from: Point): Point {
  const len = Math.hypot(from.x - at.x, from.y - at.y) || 1;
  const ux = (from.x - at.x) / len, uy = (from.y - at.y) / len;
  return { x: at.x + ux * 28 - uy * 12, y: at.y + uy * 28 + ux * 12 };
}

/** One connector; `hit` adds the wide invisible path that takes the pointer (the editor's canvas). */
export const EdgeView = memo(function EdgeView({ e, a, b, color, bg, text, hit }: { e: DEdge; a: DNode; b: DNode; color: string; bg: string; text: string; hit?: boolean }) {
  const p = edgePath(e, a, b);
  const d = pathData(p);
  const width = e.strokeWidth ?? 1.5;
  const stroke = e.stroke ?? color;
  const scale = width / 1.5 > 1 ? Math.sqrt(width / 1.5) : 1;
  const { start, end } = ends(p);
  const dash = e.dash ?? (e.dashed ? "dashed" : undefined);
  const texts: [string | undefined, Point][] = [
    [e.startText, endTextPos(start[0], start[1])],
    [e.endText, endTextPos(end[0], end[1])],
  ];
  return (
    <g data-edge={e.id}>
      <path d={d} fill="none" stroke={stroke} strokeWidth={width} strokeDasharray={dashArray(dash, width)} strokeLinejoin="round" />
      {hit && <path className="qn-dg-hit" d={d} fill="none" stroke="transparent" strokeWidth={12} />}
      <Marker kind={e.start} at={start[0]} from={start[1]} color={stroke} bg={bg} scale={scale} />
      <Marker kind={e.end} at={end[0]} from={end[1]} color={stroke} bg={bg} scale={scale} />
      {(e.label || e.startText || e.endText) && (
        <g fontFamily={FONT} fontSize={11} fill={text} textAnchor="middle" dominantBaseline="middle">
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
