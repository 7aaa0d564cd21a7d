// The canvas of the full editor: the drawing under the view's translation and zoom, grid dots,
// the editing aids, and the pointer: gestures, the wheel, hovering, double-clicks and right clicks.
import { useEffect, useRef, useState, type MouseEvent as RMouseEvent } from "react";
import { Drawing, schemeColors } from "../draw/Drawing";
import { shapeAt } from "../model/interact";
import type { Point } from "../model/types";
import { wheelZoom } from "../model/view";
import { Overlay } from "./Overlay";
import { present, type EditorState } from "./store";
import type { EditorActions } from "./useDiagramEditor";
import { useGestures, type PickerRequest } from "./useGestures";

export interface MenuRequest {
  kind: "shape" | "edge" | "canvas";
  screen: Point;
  at: Point;
}

interface Props {
  state: EditorState;
  stateRef: { current: EditorState };
  actions: EditorActions;
  dark: boolean;
  space: { current: boolean };
  onPicker: (r: PickerRequest) => void;
  onMenu: (r: MenuRequest) => void;
  onEditText: (id: string) => void;
}

export function Canvas({ state, stateRef, actions, dark, space, onPicker, onMenu, onEditText }: Props) {
  const svgRef = useRef<SVGSVGElement>(null);
  const [hover, setHover] = useState<string | null>(null);
  const g = useGestures(stateRef, actions, space, onPicker);
  const d = g.live ?? present(state);
  const v = state.view;

  useEffect(() => {
    const svg = svgRef.current;
    if (!svg) return;
    const measure = () => (actions.canvasSize.current = { w: svg.clientWidth || 800, h: svg.clientHeight || 600 });
    // The observer reports the size once the frame is laid out; reading it here would lay out the
    // whole drawing in the middle of opening, before the frame does it anyway.
    const ro = typeof ResizeObserver !== "undefined" ? new ResizeObserver(measure) : null;
    if (ro) ro.observe(svg);
    else measure();
    const wheel = (e: WheelEvent) => {
      e.preventDefault();
      const view = stateRef.current.view;
      const r = svg.getBoundingClientRect();
      if (e.ctrlKey) return actions.setView(wheelZoom(view, { x: e.clientX - r.left, y: e.clientY - r.top }, e.deltaY));
      if (e.shiftKey) return actions.setView({ ...view, x: view.x - (e.deltaX || e.deltaY) });
      actions.setView({ ...view, x: view.x - e.deltaX, y: view.y - e.deltaY });
    };
    svg.addEventListener("wheel", wheel, { passive: false });
    return () => {
      ro?.disconnect();
      svg.removeEventListener("wheel", wheel);
    };
  }, [actions, stateRef]);

  const local = (e: RMouseEvent): { screen: Point; at: Point } => {
    const r = svgRef.current!.getBoundingClientRect();
    const screen = { x: e.clientX - r.left, y: e.clientY - r.top };
    return { screen, at: { x: (screen.x - v.x) / v.zoom, y: (screen.y - v.y) / v.zoom } };
  };

  const onMove = (e: React.PointerEvent<SVGSVGElement>) => {
    g.onPointerMove(e);
    if (g.busy) return;
    const t = e.target as Element;
    const owner = t.closest("[data-port], [data-arrow]")?.getAttribute("data-owner");
    const id = owner ?? t.closest("[data-shape]")?.getAttribute("data-shape") ?? shapeAt(d, local(e).at, 34 / v.zoom)?.id ?? null;
    if (id !== hover) setHover(id);
  };

  const onDoubleClick = (e: RMouseEvent) => {
    const t = e.target as Element;
    if (t.closest("[data-rotate]")) {
      const id = [...state.sel][0];
      return actions.mapNodes((n) => {
        const out = { ...n };
        delete out.rot;
        return n.id === id ? out : n;
      });
    }
    const shape = t.closest("[data-shape]")?.getAttribute("data-shape");
    if (shape) return onEditText(shape);
    const edge = t.closest("[data-edge]")?.getAttribute("data-edge");
    if (edge) return onEditText(edge);
    if (!t.closest("[data-port], [data-arrow], [data-handle], [data-edge-end], [data-bend]")) onPicker(local(e));
  };

  const onContextMenu = (e: RMouseEvent) => {
    e.preventDefault();
    const t = e.target as Element;
    const shape = t.closest("[data-shape]")?.getAttribute("data-shape");
    const edge = t.closest("[data-edge]")?.getAttribute("data-edge");
    if (shape) {
      if (!state.sel.has(shape)) actions.click(shape, false);
      return onMenu({ kind: "shape", ...local(e) });
    }
    if (edge) {
      if (!state.sel.has(edge)) actions.setSel(new Set([edge]));
      return onMenu({ kind: "edge", ...local(e) });
    }
    onMenu({ kind: "canvas", ...local(e) });
  };

  const step = (v.zoom < 0.6 ? 20 : 10) * v.zoom;
  const c = schemeColors(dark);
  const panning = state.tool === "pan" || space.current;
  return (
    <svg
      ref={svgRef}
      data-testid="diagram-canvas"
      className="block h-full w-full touch-none select-none"
      style={{ background: c.bg, cursor: panning ? "grab" : "default" }}
      onPointerDown={g.onPointerDown}
      onPointerMove={onMove}
      onPointerUp={g.onPointerUp}
      onPointerCancel={g.onPointerCancel}
      onPointerLeave={() => !g.busy && setHover(null)}
      onDoubleClick={onDoubleClick}
      onContextMenu={onContextMenu}
    >
      {d.grid && (
        <>
          <defs>
            <pattern id="qn-dg-grid" width={step} height={step} x={v.x} y={v.y} patternUnits="userSpaceOnUse">
              <circle cx={0.75} cy={0.75} r={0.75} fill={dark ? "#334155" : "#cbd5e1"} />
            </pattern>
          </defs>
          <rect width="100%" height="100%" fill="url(#qn-dg-grid)" pointerEvents="none" />
        </>
      )}
      <g transform={`translate(${v.x},${v.y}) scale(${v.zoom})`}>
        <Drawing d={d} dark={dark} hits />
        <Overlay d={d} sel={state.sel} zoom={v.zoom} hover={state.tool === "select" ? hover : null} busy={g.busy} guides={g.guides} band={g.band} wire={g.wire} />
      </g>
    </svg>
  );
}
