// Editing aids drawn over the diagram: selection outlines, resize and rotation handles, a selected
// connector's end and segment grips, a hovered shape's ports and arrows, guides and the selection
// rectangle. Sizes are in screen pixels (divided by the zoom).
import { nodeBounds, portDir, portPoint, routeOf } from "../model/geometry";
import type { Guide, Handle } from "../model/interact";
import type { Box, Diagram, DNode, Point, Port } from "../model/types";

const HANDLES: [Handle, number, number][] = [
  ["nw", 0, 0], ["n", 0.5, 0], ["ne", 1, 0], ["e", 1, 0.5], ["se", 1, 1], ["s", 0.5, 1], ["sw", 0, 1], ["w", 0, 0.5],
];
const CURSORS: Record<Handle, string> = { nw: "nwse-resize", se: "nwse-resize", ne: "nesw-resize", sw: "nesw-resize", n: "ns-resize", s: "ns-resize", e: "ew-resize", w: "ew-resize" };
export const PORTS: Port[] = ["n", "e", "s", "w"];
const ACCENT = "rgb(var(--accent-500))";

export interface OverlayProps {
  d: Diagram;
  sel: Set<string>;
  zoom: number;
  hover: string | null;
  busy: boolean;
  guides: Guide[];
  band: Box | null;
  wire: { from: Point; to: Point } | null;
}

/** The middle segment of an elbow route that can be dragged, if it has one. */
export function elbowMiddle(points: Point[]): { a: Point; b: Point; vertical: boolean } | null {
  if (points.length < 4) return null;
  const i = Math.floor((points.length - 2) / 2);
  const a = points[i], b = points[i + 1];
  return { a, b, vertical: Math.abs(a.x - b.x) < 1e-6 };
}

function Handles({ n, k }: { n: DNode; k: number }) {
  const s = 8 * k;
  return (
    <g transform={`translate(${n.x},${n.y})` + (n.rot ? ` rotate(${n.rot},${n.w / 2},${n.h / 2})` : "")}>
      <line x1={n.w / 2} y1={0} x2={n.w / 2} y2={-22 * k} stroke={ACCENT} strokeWidth={k} />
      <circle data-rotate="" cx={n.w / 2} cy={-22 * k} r={5 * k} fill="#fff" stroke={ACCENT} strokeWidth={1.5 * k} style={{ cursor: "grab" }}>
        <title>Rotate (Shift: 15° steps) · double-click: reset</title>
      </circle>
      {HANDLES.map(([h, fx, fy]) => (
        <rect key={h} data-handle={h} x={fx * n.w - s / 2} y={fy * n.h - s / 2} width={s} height={s} fill="#fff" stroke={ACCENT} strokeWidth={1.5 * k} style={{ cursor: CURSORS[h] }} />
      ))}
    </g>
  );
}

function Ports({ n, k }: { n: DNode; k: number }) {
  return (
    <g>
      {PORTS.map((p) => {
        const at = portPoint(n, p);
        const dir = portDir(n, p);
        const tip = { x: at.x + dir.x * 30 * k, y: at.y + dir.y * 30 * k };
        const angle = (Math.atan2(dir.y, dir.x) * 180) / Math.PI;
        return (
          <g key={p}>
            <circle data-port={p} data-owner={n.id} cx={at.x} cy={at.y} r={5 * k} fill="#fff" stroke={ACCENT} strokeWidth={1.5 * k} style={{ cursor: "crosshair" }} />
            <g data-arrow={p} data-owner={n.id} transform={`translate(${tip.x},${tip.y}) rotate(${angle}) scale(${k})`} style={{ cursor: "pointer" }}>
              <title>Click: add a connected copy · drag: connect</title>
              <circle r={10} fill="transparent" />
              <path d="M-7,-6L5,0L-7,6Z" fill={ACCENT} opacity={0.85} />
            </g>
          </g>
        );
      })}
    </g>
  );
}

export function Overlay({ d, sel, zoom, hover, busy, guides, band, wire }: OverlayProps) {
  const k = 1 / zoom;
  const byId = new Map(d.nodes.map((n) => [n.id, n]));
  const nodes = d.nodes.filter((n) => sel.has(n.id));
  const edges = d.edges.filter((e) => sel.has(e.id));
  const single = nodes.length === 1 && !edges.length && !nodes[0].locked ? nodes[0] : null;
  const hovered = hover ? byId.get(hover) : undefined;
  return (
    <g className="qn-dg-aids">
      {nodes.map((n) => {
        const b = nodeBounds(n);
        return <rect key={n.id} x={b.x - 3 * k} y={b.y - 3 * k} width={b.w + 6 * k} height={b.h + 6 * k} fill="none" stroke={n.locked ? "#94a3b8" : ACCENT} strokeWidth={1.2 * k} strokeDasharray={`${4 * k},${3 * k}`} pointerEvents="none" />;
      })}
      {edges.map((e) => {
        const a = byId.get(e.from), b = byId.get(e.to);
        if (!a || !b) return null;
        const p = routeOf(e, a, b);
        const first = p.points[0], last = p.points[p.points.length - 1];
        const horizontal = (q?: Port) => q === "e" || q === "w";
        const facing = p.fromPort && p.toPort && horizontal(p.fromPort) === horizontal(p.toPort);
        const found = e.route === "elbow" && facing ? elbowMiddle(p.points) : null;
        const mid = found && found.vertical === horizontal(p.fromPort) ? found : null;
        return (
          <g key={e.id}>
            {[["from", first], ["to", last]].map(([end, at]) => (
              <circle key={end as string} data-edge-end={end as string} data-owner={e.id} cx={(at as Point).x} cy={(at as Point).y} r={5 * k} fill={ACCENT} stroke="#fff" strokeWidth={1.5 * k} style={{ cursor: "move" }}>
                <title>Drag onto another shape to reconnect</title>
              </circle>
            ))}
            {mid && (
              <rect data-bend={mid.vertical ? "x" : "y"} data-owner={e.id} x={(mid.a.x + mid.b.x) / 2 - 5 * k} y={(mid.a.y + mid.b.y) / 2 - 5 * k} width={10 * k} height={10 * k} rx={2 * k} fill="#fff" stroke={ACCENT} strokeWidth={1.5 * k} style={{ cursor: mid.vertical ? "ew-resize" : "ns-resize" }}>
                <title>Drag to move this segment</title>
              </rect>
            )}
          </g>
        );
      })}
      {single && !busy && <Handles n={single} k={k} />}
      {hovered && !busy && <Ports n={hovered} k={k} />}
      {guides.map((g, i) => (g.axis === "x" ? <line key={i} x1={g.at} x2={g.at} y1={-1e5} y2={1e5} stroke="#e11d48" strokeWidth={k} /> : <line key={i} y1={g.at} y2={g.at} x1={-1e5} x2={1e5} stroke="#e11d48" strokeWidth={k} />))}
      {band && <rect x={band.x} y={band.y} width={band.w} height={band.h} fill="rgb(var(--accent-500) / 0.08)" stroke={ACCENT} strokeWidth={k} pointerEvents="none" />}
      {wire && <line x1={wire.from.x} y1={wire.from.y} x2={wire.to.x} y2={wire.to.y} stroke={ACCENT} strokeWidth={1.5 * k} strokeDasharray={`${5 * k},${4 * k}`} pointerEvents="none" />}
    </g>
  );
}
