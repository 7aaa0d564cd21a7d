// Pointer gestures on the canvas: panning, moving the selection (after 3 pixels, snapped),
// resizing and rotating one shape, connecting from a port or arrow, reconnecting a connector's
// end, dragging an elbow's middle segment and drawing a selection rectangle.
import { useRef, useState, type PointerEvent as RPointerEvent } from "react";
import { connect } from "../model/connect";
import { moveNodes, movingIds } from "../model/edit";
import { portPoint } from "../model/geometry";
import { boxSelect, handleAngle, resizeNode, shapeAt, snapMove, SNAP_PX, type Guide, type Handle } from "../model/interact";
import { snap, type Box, type DEdge, type Diagram, type Point, type Port } from "../model/types";
import { PORTS } from "./Overlay";
import { present, type EditorState } from "./store";
import type { EditorActions } from "./useDiagramEditor";

type Gesture =
  | { kind: "pan"; view: EditorState["view"] }
  | { kind: "move"; ids: Set<string>; base: Diagram }
  | { kind: "band"; prev: Set<string>; shift: boolean }
  | { kind: "resize"; handle: Handle; id: string; base: Diagram; shift: boolean }
  | { kind: "rotate"; id: string; base: Diagram }
  | { kind: "connect"; from: string; port: Port; arrow: boolean; at: Point }
  | { kind: "reconnect"; edge: string; end: "from" | "to"; at: Point }
  | { kind: "bend"; edge: string; axis: "x" | "y"; base: Diagram };

interface Active {
  g: Gesture;
  sx: number;
  sy: number;
  start: Point;
  moved: boolean;
}

export interface PickerRequest {
  screen: Point;
  at: Point;
  from?: { id: string; port: Port };
}

/** The port of a shape within `tol` units of the point, if any. */
function nearPort(d: Diagram, id: string, p: Point, tol: number): Port | undefined {
  const n = d.nodes.find((x) => x.id === id);
  if (!n) return undefined;
  let best: Port | undefined, dist = tol;
  for (const port of PORTS) {
    const q = portPoint(n, port);
    const dd = Math.hypot(q.x - p.x, q.y - p.y);
    if (dd <= dist) (best = port), (dist = dd);
  }
  return best;
}

export function useGestures(ref: { current: EditorState }, actions: EditorActions, space: { current: boolean }, openPicker: (r: PickerRequest) => void) {
  const active = useRef<Active | null>(null);
  const [live, setLiveState] = useState<Diagram | null>(null);
  const liveRef = useRef<Diagram | null>(null);
  const setLive = (d: Diagram | null) => {
    liveRef.current = d;
    setLiveState(d);
  };
  const bandRef = useRef<Box | null>(null);
  const [guides, setGuides] = useState<Guide[]>([]);
  const [band, setBand] = useState<Box | null>(null);
  const [wire, setWire] = useState<{ from: Point; to: Point } | null>(null);

  const toDiagram = (e: { clientX: number; clientY: number }, el: Element): Point => {
    const r = el.getBoundingClientRect();
    const v = ref.current.view;
    return { x: (e.clientX - r.left - v.x) / v.zoom, y: (e.clientY - r.top - v.y) / v.zoom };
  };

  const begin = (e: RPointerEvent<SVGSVGElement>, g: Gesture) => {
    active.current = { g, sx: e.clientX, sy: e.clientY, start: toDiagram(e, e.currentTarget), moved: false };
  };

  const onPointerDown = (e: RPointerEvent<SVGSVGElement>) => {
    const s = ref.current;
    const d = present(s);
    const t = e.target as Element;
    if (e.button === 1 || (e.button === 0 && (space.current || s.tool === "pan"))) {
      e.preventDefault();
      return begin(e, { kind: "pan", view: s.view });
    }
    if (e.button !== 0) return;
    const owner = t.closest("[data-owner]")?.getAttribute("data-owner") ?? "";
    const handle = t.closest("[data-handle]")?.getAttribute("data-handle") as Handle | null;
    const single = [...s.sel][0];
    if (handle) return begin(e, { kind: "resize", handle, id: single, base: d, shift: e.shiftKey });
    if (t.closest("[data-rotate]")) return begin(e, { kind: "rotate", id: single, base: d });
    const port = (t.closest("[data-port]")?.getAttribute("data-port") ?? t.closest("[data-arrow]")?.getAttribute("data-arrow")) as Port | null;
    if (port) {
      const n = d.nodes.find((x) => x.id === owner)!;
      return begin(e, { kind: "connect", from: owner, port, arrow: !!t.closest("[data-arrow]"), at: portPoint(n, port) });
    }
    const end = t.closest("[data-edge-end]")?.getAttribute("data-edge-end") as "from" | "to" | null;
    if (end) return begin(e, { kind: "reconnect", edge: owner, end, at: toDiagram(e, e.currentTarget) });
    const bend = t.closest("[data-bend]")?.getAttribute("data-bend") as "x" | "y" | null;
    if (bend) return begin(e, { kind: "bend", edge: owner, axis: bend, base: d });
    const shape = t.closest("[data-shape]")?.getAttribute("data-shape");
    if (shape) {
      let sel = s.sel;
      if (e.shiftKey || !sel.has(shape)) {
        actions.click(shape, e.shiftKey);
        sel = ref.current.sel;
      }
      if (!sel.has(shape)) return;
      return begin(e, { kind: "move", ids: movingIds(d, sel), base: d });
    }
    const edge = t.closest("[data-edge]")?.getAttribute("data-edge");
    if (edge) return actions.click(edge, e.shiftKey);
    begin(e, { kind: "band", prev: s.sel, shift: e.shiftKey });
  };

  const onPointerMove = (e: RPointerEvent<SVGSVGElement>) => {
    const a = active.current;
    if (!a) return;
    const dist = Math.hypot(e.clientX - a.sx, e.clientY - a.sy);
    if (!a.moved && dist < 3) return;
    // Captured only once moving, so a click or double-click still lands on what is under the pointer.
    if (!a.moved) e.currentTarget.setPointerCapture?.(e.pointerId);
    a.moved = true;
    const s = ref.current;
    const z = s.view.zoom;
    const p = toDiagram(e, e.currentTarget);
    const dx = p.x - a.start.x, dy = p.y - a.start.y;
    const g = a.g;
    switch (g.kind) {
      case "pan":
        return actions.setView({ ...g.view, x: g.view.x + e.clientX - a.sx, y: g.view.y + e.clientY - a.sy });
      case "move": {
        const m = snapMove(g.base, g.ids, dx, dy, SNAP_PX / z);
        setGuides(m.guides);
        return setLive(moveNodes(g.base, g.ids, m.dx, m.dy));
      }
      case "resize":
      case "rotate": {
        const n = g.base.nodes.find((x) => x.id === g.id);
        if (!n || n.locked) return;
        const next =
          g.kind === "resize"
            ? resizeNode(n, g.handle, dx, dy, { grid: g.base.grid, keepRatio: e.shiftKey })
            : { ...n, rot: handleAngle({ x: n.x + n.w / 2, y: n.y + n.h / 2 }, p, e.shiftKey) || undefined };
        if (!next.rot) delete next.rot;
        return setLive({ ...g.base, nodes: g.base.nodes.map((x) => (x.id === g.id ? next : x)) });
      }
      case "bend": {
        const base = g.base;
        const v = snap(g.axis === "x" ? p.x : p.y, base.grid);
        return setLive({ ...base, edges: base.edges.map((x) => (x.id === g.edge ? { ...x, bend: v } : x)) });
      }
      case "connect":
      case "reconnect":
        return setWire({ from: g.kind === "connect" ? g.at : g.at, to: p });
      case "band": {
        const box = { x: Math.min(a.start.x, p.x), y: Math.min(a.start.y, p.y), w: Math.abs(dx), h: Math.abs(dy) };
        bandRef.current = box;
        return setBand(box);
      }
    }
  };

  const finish = (e: RPointerEvent<SVGSVGElement>) => {
    const a = active.current;
    active.current = null;
    if (!a) return;
    const s = ref.current;
    const d = present(s);
    const p = toDiagram(e, e.currentTarget);
    const tol = 14 / s.view.zoom;
    const g = a.g;
    if ((g.kind === "move" || g.kind === "resize" || g.kind === "rotate" || g.kind === "bend") && a.moved && liveRef.current) actions.edit(liveRef.current);
    if (g.kind === "band") {
      if (!a.moved) actions.setSel(new Set());
      else if (bandRef.current) {
        const hit = boxSelect(d, bandRef.current);
        actions.setSel(g.shift ? new Set([...g.prev, ...hit]) : hit);
      }
    }
    if (g.kind === "connect") {
      if (!a.moved) {
        if (g.arrow) actions.connectedCopy(g.from, g.port);
      } else {
        const target = shapeAt(d, p, 4, g.from);
        if (target) {
          const r = connect(d, g.from, target.id, s.route, g.port, nearPort(d, target.id, p, tol));
          actions.edit(r.diagram, undefined, new Set([r.edge.id]));
        } else {
          const r = e.currentTarget.getBoundingClientRect();
          openPicker({ screen: { x: e.clientX - r.left, y: e.clientY - r.top }, at: p, from: { id: g.from, port: g.port } });
        }
      }
    }
    if (g.kind === "reconnect" && a.moved) {
      const edge = d.edges.find((x) => x.id === g.edge);
      const other = edge && (g.end === "from" ? edge.to : edge.from);
      const target = shapeAt(d, p, 4, other);
      if (edge && target) {
        const port = nearPort(d, target.id, p, tol);
        const next: DEdge = { ...edge };
        if (g.end === "from") next.from = target.id;
        else next.to = target.id;
        const key = g.end === "from" ? "fromPort" : "toPort";
        if (port) next[key] = port;
        else delete next[key];
        delete next.bend;
        actions.edit({ ...d, edges: d.edges.map((x) => (x.id === edge.id ? next : x)) });
      }
    }
    setLive(null);
    setGuides([]);
    bandRef.current = null;
    setBand(null);
    setWire(null);
  };

  return { live, guides, band, wire, busy: active.current !== null && active.current.moved, onPointerDown, onPointerMove, onPointerUp: finish, onPointerCancel: finish };
}
