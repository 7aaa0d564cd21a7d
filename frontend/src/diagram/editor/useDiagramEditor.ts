// The full editor's state as a hook: the store's transitions bound to the current state, every
// change of the diagram handed to `onChange` at once (the block writes it to the page).
import { useCallback, useMemo, useRef, useState } from "react";
import { autoArrange as autoArrangeFn, type Arrangement } from "../model/arrange";
import { copySelection, paste as pasteClip } from "../model/clipboard";
import { addConnectedCopy } from "../model/connect";
import { bringToFront, deleteSelection, group, nudge, rotate90, sendToBack, toggleLock, ungroup } from "../model/edit";
import { contentBounds, nodeBounds, unionBounds } from "../model/geometry";
import { addShape, freeSpot, newShape, type PaletteItem } from "../model/shapes";
import { insertTemplate, type Template } from "../model/templates";
import type { DEdge, DNode, Diagram, Point, Port, ShapeStyle } from "../model/types";
import { fitView, zoomAbout, type View } from "../model/view";
import { session } from "./session";
import { change, clickSelect, initState, present, redoState, selectAll, undoState, type EditorState } from "./store";

export interface Notice {
  text: string;
  at: number;
}

export function useDiagramEditor(initial: Diagram, initialView: View, onChange: (d: Diagram) => void, canvas = { w: 800, h: 600 }) {
  const [state, setState] = useState(() => initState(initial, initialView));
  const ref = useRef(state);
  const canvasSize = useRef(canvas);
  const [notice, setNotice] = useState<Notice | null>(null);

  const changed = useRef(onChange);
  changed.current = onChange;

  const update = useCallback((f: (s: EditorState) => EditorState) => {
    const prev = ref.current;
    const next = f(prev);
    if (next === prev) return;
    ref.current = next;
    setState(next);
    if (next.hist.present !== prev.hist.present) changed.current(next.hist.present);
  }, []);

  const actions = useMemo(() => {
    const d = () => present(ref.current);
    const sel = () => ref.current.sel;
    const edit = (next: Diagram, key?: string, selection?: Set<string>) => update((s) => change(s, next, Date.now(), key, selection));
    const screenCenter = (): Point => {
      const v = ref.current.view;
      return { x: (canvasSize.current.w / 2 - v.x) / v.zoom, y: (canvasSize.current.h / 2 - v.y) / v.zoom };
    };
    const say = (text: string) => setNotice({ text, at: Date.now() });
    const a = {
      edit,
      say,
      doc: d,
      canvasSize,
      setSel: (s: Set<string>) => update((st) => ({ ...st, sel: s })),
      click: (id: string, shift: boolean) => update((st) => ({ ...st, sel: clickSelect(d(), st.sel, id, shift) })),
      setView: (view: View) => update((st) => ({ ...st, view })),
      setRoute: (route: EditorState["route"]) => update((st) => ({ ...st, route })),
      setTool: (tool: EditorState["tool"]) => update((st) => ({ ...st, tool })),
      undo: () => update(undoState),
      redo: () => update(redoState),
      remove: () => edit(deleteSelection(d(), sel())),
      selectAll: () => {
        a.setSel(selectAll(d()));
      },
      front: () => edit(bringToFront(d(), sel())),
      back: () => edit(sendToBack(d(), sel())),
      group: () => edit(group(d(), sel())),
      ungroup: () => edit(ungroup(d(), sel())),
      lock: () => edit(toggleLock(d(), sel())),
      rotate: (clockwise: boolean) => edit(rotate90(d(), sel(), clockwise)),
      nudge: (dx: number, dy: number) => edit(nudge(d(), sel(), dx, dy), "nudge"),
      toggleGrid: () => edit({ ...d(), grid: !d().grid }),
      copy: () => {
        const clip = copySelection(d(), sel());
        if (clip) session.clip = clip;
      },
      cut: () => {
        a.copy();
        a.remove();
      },
      paste: (at?: Point) => {
        if (!session.clip) return;
        const r = pasteClip(d(), session.clip, at);
        session.clip = r.clip;
        edit(r.diagram, undefined, r.selection);
      },
      duplicate: () => {
        const clip = copySelection(d(), sel());
        if (!clip) return;
        const r = pasteClip(d(), clip);
        edit(r.diagram, undefined, r.selection);
      },
      copyStyle: () => {
        const n = d().nodes.find((x) => sel().has(x.id));
        if (!n) return;
        session.style = { color: n.color, style: n.style ? { ...n.style } : undefined };
        say("Style copied — select shapes and paste it");
      },
      pasteStyle: () => {
        const st = session.style;
        if (!st) return;
        a.mapNodes((n) => {
          const out: DNode = { ...n, color: st.color };
          if (st.style) out.style = { ...st.style };
          else delete out.style;
          return out;
        });
      },
      mapNodes: (f: (n: DNode) => DNode, key?: string) => edit({ ...d(), nodes: d().nodes.map((n) => (sel().has(n.id) ? f(n) : n)) }, key),
      mapEdges: (f: (e: DEdge) => DEdge, key?: string) => edit({ ...d(), edges: d().edges.map((e) => (sel().has(e.id) ? f(e) : e)) }, key),
      setStyle: (patch: Partial<ShapeStyle>, key?: string) => {
        a.mapNodes((n) => {
          const style: Record<string, unknown> = { ...n.style, ...patch };
          for (const k of Object.keys(style)) if (style[k] === undefined || style[k] === false) delete style[k];
          const out: DNode = { ...n, style: style as ShapeStyle };
          if (!Object.keys(style).length) delete out.style;
          return out;
        }, key);
      },
      addItem: (item: PaletteItem, at?: Point) => {
        const p = at ?? freeSpot(d(), screenCenter());
        const n = newShape(d(), item, p);
        edit(addShape(d(), n), undefined, new Set([n.id]));
        return n;
      },
      connectedCopy: (id: string, side: Port) => {
        const r = addConnectedCopy(d(), id, side, ref.current.route);
        if (r) edit(r.diagram, undefined, new Set([r.node.id]));
      },
      template: (t: Template) => {
        const r = insertTemplate(d(), t, screenCenter());
        edit(r.diagram, undefined, r.selection);
      },
      arrange: (how: Arrangement) => {
        const next = autoArrangeFn(d(), sel(), how);
        if (next === d()) return;
        edit(next);
        a.fit();
      },
      zoomBy: (k: number) => update((st) => ({ ...st, view: zoomAbout(st.view, { x: canvasSize.current.w / 2, y: canvasSize.current.h / 2 }, st.view.zoom * k) })),
      zoomReset: () => update((st) => ({ ...st, view: zoomAbout(st.view, { x: canvasSize.current.w / 2, y: canvasSize.current.h / 2 }, 1) })),
      fit: () => update((st) => ({ ...st, view: fitView(contentBounds(present(st).nodes), canvasSize.current, 40, 1.5) })),
      zoomSelection: () =>
        update((st) => {
          const box = unionBounds(present(st).nodes.filter((n) => st.sel.has(n.id)).map(nodeBounds));
          return box ? { ...st, view: fitView(box, canvasSize.current, 80, 2) } : st;
        }),
    };
    return a;
  }, [update]);

  return { state, ref, actions, notice, setNotice };
}

export type EditorActions = ReturnType<typeof useDiagramEditor>["actions"];
