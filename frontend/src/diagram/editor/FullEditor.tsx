// The full-window diagram editor: toolbar, shape palette, canvas and format panel. It takes the
// keyboard while open; every change of the diagram goes to `onChange` at once.
import { useCallback, useEffect, useRef, useState, type KeyboardEvent as RKeyboardEvent } from "react";
import { useDarkScheme } from "../../ui/useDarkScheme";
import { snapshotPng, snapshotSvg } from "../draw/snapshot";
import { contentBounds } from "../model/geometry";
import type { Diagram, Point } from "../model/types";
import { initialView } from "../model/view";
import { Canvas, type MenuRequest } from "./Canvas";
import { canvasMenu, edgeMenu, shapeMenu } from "./contextMenu";
import { FormatPanel } from "./FormatPanel";
import { isPrintable, keyCommand } from "./keys";
import { MenuList } from "./Menu";
import { ShapeList } from "./Palette";
import { session } from "./session";
import { escapeAction, present } from "./store";
import { applyText, TextEditor, type Editing } from "./TextEditor";
import { Toolbar } from "./Toolbar";
import { useDiagramEditor } from "./useDiagramEditor";
import type { PickerRequest } from "./useGestures";
import { connect } from "../model/connect";
import { addShape, newShape } from "../model/shapes";
import { ConfirmDelete } from "./ConfirmDelete";

export interface FullEditorProps {
  initial: Diagram;
  onChange: (d: Diagram) => void;
  onClose: () => void;
  onDelete: () => void;
  /** Saves the PNG and puts it below the diagram; rejects when it cannot be saved. */
  insertImage: (png: Uint8Array) => Promise<void>;
}

const NOTICE_MS = 2800;

export default function FullEditor(props: FullEditorProps) {
  const dark = useDarkScheme();
  const rootRef = useRef<HTMLDivElement>(null);
  const space = useRef(false);
  const [palette, setPalette] = useState(session.palette);
  const [format, setFormat] = useState(session.format);
  const [editing, setEditing] = useState<Editing | null>(null);
  const [menu, setMenu] = useState<MenuRequest | null>(null);
  const [picker, setPicker] = useState<PickerRequest | null>(null);
  const [confirm, setConfirm] = useState(false);
  // The canvas's size until it is laid out: the window less the toolbar and the open panels.
  const canvas = { w: window.innerWidth - (session.palette ? 224 : 0) - (session.format ? 256 : 0), h: window.innerHeight - 36 };
  const { state, ref, actions, notice, setNotice } = useDiagramEditor(props.initial, initialView(contentBounds(props.initial.nodes), canvas), props.onChange, canvas);
  const d = present(state);

  useEffect(() => rootRef.current?.focus(), []);
  useEffect(() => {
    if (!notice) return;
    const t = setTimeout(() => setNotice(null), NOTICE_MS);
    return () => clearTimeout(t);
  }, [notice, setNotice]);

  const startEditing = useCallback((id?: string, initial?: string) => {
    const target = id ?? (ref.current.sel.size === 1 ? [...ref.current.sel][0] : undefined);
    if (target) setEditing({ id: target, initial });
  }, [ref]);

  const drawing = () => rootRef.current?.querySelector<SVGGElement>("[data-testid=diagram-canvas] .qn-dg-drawing") ?? null;

  const copyImage = async () => {
    const g = drawing();
    const svg = g && snapshotSvg(g, contentBounds(present(ref.current).nodes));
    if (!svg) return actions.say("Nothing to export");
    try {
      const png = await snapshotPng(svg);
      await navigator.clipboard.write([new ClipboardItem({ "image/png": new Blob([png as BlobPart], { type: "image/png" }) })]);
      actions.say("Copied as an image");
    } catch {
      actions.say("Couldn't copy the image");
    }
  };

  const insertImage = async () => {
    const g = drawing();
    const svg = g && snapshotSvg(g, contentBounds(present(ref.current).nodes));
    let png: Uint8Array;
    try {
      if (!svg) throw new Error("empty");
      png = await snapshotPng(svg);
    } catch {
      return actions.say("Couldn't create the image");
    }
    try {
      await props.insertImage(png);
      actions.say("Image added below the diagram");
    } catch {
      actions.say("The image couldn't be saved");
    }
  };

  const deleteDiagram = () => (present(ref.current).nodes.length ? setConfirm(true) : props.onDelete());

  const onKeyDown = (e: RKeyboardEvent) => {
    // Ctrl+S still saves the page; every other key stays in the editor.
    if ((e.ctrlKey || e.metaKey) && !e.altKey && !e.shiftKey && e.key.toLowerCase() === "s") return;
    e.stopPropagation();
    const target = e.target as HTMLElement;
    if (editing || target.closest("input, textarea, select")) return;
    if (target.closest("button") && (e.key === "Enter" || e.key === " ")) return;
    if (e.key === " ") {
      e.preventDefault();
      space.current = true;
      return;
    }
    const s = ref.current;
    const nodes = present(s).nodes.filter((n) => s.sel.has(n.id));
    if (isPrintable(e) && nodes.length === 1 && s.sel.size === 1 && nodes[0].kind !== "entity") {
      e.preventDefault();
      return startEditing(nodes[0].id, e.key);
    }
    const c = keyCommand(e);
    if (!c) return;
    e.preventDefault();
    const a = actions;
    switch (c.cmd) {
      case "escape": {
        const what = escapeAction(!!(menu || picker || confirm), s.sel);
        if (what === "menu") return setMenu(null), setPicker(null), setConfirm(false);
        return what === "clear" ? a.setSel(new Set()) : props.onClose();
      }
      case "delete": return a.remove();
      case "undo": return a.undo();
      case "redo": return a.redo();
      case "copy": return a.copy();
      case "cut": return a.cut();
      case "paste": return a.paste();
      case "duplicate": return a.duplicate();
      case "selectAll": return a.selectAll();
      case "group": return a.group();
      case "ungroup": return a.ungroup();
      case "lock": return a.lock();
      case "copyStyle": return a.copyStyle();
      case "pasteStyle": return a.pasteStyle();
      case "zoomIn": return a.zoomBy(1.2);
      case "zoomOut": return a.zoomBy(1 / 1.2);
      case "fit": return a.fit();
      case "zoomSelection": return a.zoomSelection();
      case "addNext": return nodes.length === 1 && s.sel.size === 1 ? a.connectedCopy(nodes[0].id, "e") : undefined;
      case "editText": return startEditing();
      case "nudge": return a.nudge(c.dx ?? 0, c.dy ?? 0);
      case "selectTool": return a.setTool("select");
    }
  };

  const pick = (r: PickerRequest) => {
    setMenu(null);
    setPicker(r);
  };

  const placePicked = (item: Parameters<typeof actions.addItem>[0]) => {
    const r = picker!;
    setPicker(null);
    const cur = present(ref.current);
    const n = newShape(cur, item, r.at);
    let next = addShape(cur, n);
    let sel = new Set([n.id]);
    if (r.from) {
      const c = connect(next, r.from.id, n.id, ref.current.route, r.from.port);
      next = c.diagram;
      sel = new Set([c.edge.id]);
    }
    actions.edit(next, undefined, sel);
    rootRef.current?.focus();
  };

  const dropFromPalette = (item: Parameters<typeof actions.addItem>[0], x: number, y: number) => {
    const svg = rootRef.current?.querySelector("[data-testid=diagram-canvas]");
    if (!svg) return;
    const r = svg.getBoundingClientRect();
    if (x < r.left || x > r.right || y < r.top || y > r.bottom) return;
    const v = ref.current.view;
    actions.addItem(item, { x: (x - r.left - v.x) / v.zoom, y: (y - r.top - v.y) / v.zoom });
    rootRef.current?.focus();
  };

  const menuRows = () => {
    if (!menu) return [];
    const c = {
      actions,
      locked: d.nodes.filter((n) => state.sel.has(n.id)).every((n) => n.locked),
      editText: () => startEditing(),
      addShapeAt: () => pick({ screen: menu.screen, at: menu.at as Point }),
      at: menu.at,
    };
    return menu.kind === "shape" ? shapeMenu(c) : menu.kind === "edge" ? edgeMenu(c) : canvasMenu(c);
  };

  const stop = (e: React.SyntheticEvent) => e.stopPropagation();
  return (
    <div
      ref={rootRef}
      tabIndex={-1}
      role="dialog"
      aria-label="Diagram editor"
      data-testid="diagram-editor"
      className="fixed inset-0 z-50 flex flex-col bg-slate-50 text-slate-900 outline-none dark:bg-slate-950 dark:text-slate-100"
      onKeyDown={onKeyDown}
      onKeyUp={(e) => {
        e.stopPropagation();
        if (e.key === " ") space.current = false;
      }}
      onPointerDown={stop}
      onMouseDown={stop}
      onClick={stop}
      onDoubleClick={stop}
      onContextMenu={stop}
      onPaste={stop}
      onCopy={stop}
    >
      <Toolbar
        state={state}
        actions={actions}
        palette={palette}
        format={format}
        onPalette={() => setPalette((session.palette = !palette))}
        onFormat={() => setFormat((session.format = !format))}
        onCopyImage={() => void copyImage()}
        onInsertImage={() => void insertImage()}
        onDeleteDiagram={deleteDiagram}
        onClose={props.onClose}
      />
      <div className="flex min-h-0 flex-1">
        {palette && (
          <aside className="flex w-56 shrink-0 flex-col border-r border-slate-200 bg-white p-2 dark:border-slate-700 dark:bg-slate-900" aria-label="Shapes" data-testid="diagram-palette">
            <ShapeList onPick={(item) => actions.addItem(item)} onDragOut={dropFromPalette} />
          </aside>
        )}
        <div className="relative min-w-0 flex-1 overflow-hidden">
          <Canvas state={state} stateRef={ref} actions={actions} dark={dark} space={space} onPicker={pick} onMenu={(m) => (setPicker(null), setMenu(m))} onEditText={(id) => startEditing(id)} />
          {editing && (
            <TextEditor
              d={d}
              view={state.view}
              editing={editing}
              onDone={(text) => {
                setEditing(null);
                if (text !== null) actions.edit(applyText(present(ref.current), editing.id, text));
                rootRef.current?.focus();
              }}
            />
          )}
          {menu && <MenuList label="Diagram menu" rows={menuRows()} onClose={() => setMenu(null)} style={{ left: menu.screen.x, top: menu.screen.y }} />}
          {picker && (
            <div className="absolute z-30 flex max-h-80 w-60 flex-col rounded-lg border border-slate-200 bg-white p-2 shadow-lg dark:border-slate-700 dark:bg-slate-800" style={{ left: picker.screen.x, top: picker.screen.y }} data-testid="diagram-picker">
              <ShapeList autoFocus onPick={placePicked} />
            </div>
          )}
          {notice && (
            <div role="status" className="pointer-events-none absolute bottom-4 left-1/2 -translate-x-1/2 rounded-lg bg-slate-800 px-3 py-1.5 text-sm text-white shadow dark:bg-slate-700">
              {notice.text}
            </div>
          )}
        </div>
        {format && <FormatPanel state={state} actions={actions} dark={dark} />}
      </div>
      {confirm && (
        <ConfirmDelete
          onCancel={() => {
            setConfirm(false);
            rootRef.current?.focus();
          }}
          onConfirm={() => {
            setConfirm(false);
            props.onDelete();
          }}
        />
      )}
    </div>
  );
}
