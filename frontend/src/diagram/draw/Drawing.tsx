// The shapes and connectors of a diagram, in the colours of the current scheme.
import { memo, useSyncExternalStore } from "react";
import { contentBounds } from "../model/geometry";
import type { Diagram, DNode } from "../model/types";
import { EdgeView } from "./Edge";
import { FONT, LABEL_SIZE, LINE_WIDTH, ShapeView } from "./Shape";
import { labelFaces } from "./text";
import "./drawing.css";

export function schemeColors(dark: boolean) {
  return { line: dark ? "#94a3b8" : "#475569", bg: dark ? "#0f172a" : "#ffffff", text: dark ? "#e2e8f0" : "#0f172a" };
}

/** The drawing; its group holds what most shapes and connectors share (the font, the line width
 *  and joins, centred text), which they inherit instead of each repeating it. `hits` gives connectors the wide invisible paths that take the pointer. The same
 *  diagram draws nothing again (the page's block re-renders when the full editor opens over it). */
export const Drawing = memo(function Drawing({ d, dark, hits = false }: { d: Diagram; dark: boolean; hits?: boolean }) {
  // Labels drawn before their face arrived are wrapped again once it has, here in the page while
  // it is idle rather than when the full editor opens.
  const faces = useSyncExternalStore(labelFaces.subscribe, labelFaces.arrived, labelFaces.arrived);
  const byId = new Map<string, DNode>();
  for (const n of d.nodes) byId.set(n.id, n);
  const c = schemeColors(dark);
  const box = contentBounds(d.nodes);
  return (
    <g
      className="qn-dg-drawing"
      data-bounds={box ? `${box.x},${box.y},${box.w},${box.h}` : undefined}
      fontFamily={FONT}
      fontSize={LABEL_SIZE}
      fontWeight={400}
      strokeWidth={LINE_WIDTH}
      strokeLinejoin="round"
      textAnchor="middle"
    >
      {d.nodes.map((n) => (
        <ShapeView key={n.id} n={n} dark={dark} faces={faces} />
      ))}
      {d.edges.map((e) => {
        const a = byId.get(e.from), b = byId.get(e.to);
        return a && b ? <EdgeView key={e.id} e={e} a={a} b={b} color={c.line} bg={c.bg} text={c.text} hit={hits} /> : null;
      })}
    </g>
  );
});
