// The diagram block in the page: the drawing fitted into the block, grips that resize it, and
// the full editor opened over the page by a double-click, its button, or Enter on the block.
import { createPortal } from "react-dom";
import { useEffect, useMemo, useRef, useState } from "react";
import { closeHistory } from "@tiptap/pm/history";
import { NodeSelection } from "@tiptap/pm/state";
import { NodeViewWrapper, type NodeViewProps } from "@tiptap/react";
import { useDarkScheme } from "../../ui/useDarkScheme";
import { Drawing } from "../draw/Drawing";
import { contentBounds } from "../model/geometry";
import { readDiagram, toRecord, type Diagram } from "../model/types";
import type { ContextRef } from "../../editor/surface/context";
import { EditorOverlay } from "./EditorOverlay";
import { loadFullEditor, preloadFullEditor } from "./editorCode";
import { fitInBlock, resizeBlock, type Grip } from "./fit";

export const OPEN_EVENT = "quillnest-diagram-open";
const GRIPS: Grip[] = ["e", "w", "s", "se", "sw"];
const GRIP_CLASS: Record<Grip, string> = {
  e: "right-[-4px] top-1/2 h-8 w-2 -translate-y-1/2 cursor-ew-resize",
  w: "left-[-4px] top-1/2 h-8 w-2 -translate-y-1/2 cursor-ew-resize",
  s: "bottom-[-4px] left-1/2 h-2 w-8 -translate-x-1/2 cursor-ns-resize",
  se: "bottom-[-5px] right-[-5px] h-2.5 w-2.5 cursor-nwse-resize",
  sw: "bottom-[-5px] left-[-5px] h-2.5 w-2.5 cursor-nesw-resize",
};

export function DiagramBlock({ node, editor, getPos, selected, extension, updateAttributes }: NodeViewProps) {
  // Parsed once per record, so re-rendering the block (selecting it, opening the editor) leaves
  // the drawing's shapes and connectors alone.
  const d = useMemo(() => readDiagram(node.attrs.data), [node.attrs.data]);
  const dark = useDarkScheme();
  const [open, setOpen] = useState(false);
  const [size, setSize] = useState<{ width: number; height: number; x: number } | null>(null);
  const nodeRef = useRef(node);
  nodeRef.current = node;
  const ctx: ContextRef | undefined = extension.options.ctx;
  const editable = editor.isEditable;
  const pos = () => (typeof getPos === "function" ? getPos() : undefined);

  // A page can turn editable after its blocks are drawn, so the code is fetched either way.
  useEffect(preloadFullEditor, []);

  useEffect(() => {
    const onOpen = (e: Event) => {
      const at = (e as CustomEvent<{ pos: number }>).detail?.pos;
      if (at !== undefined && at === pos() && editor.isEditable) setOpen(true);
    };
    window.addEventListener(OPEN_EVENT, onOpen);
    return () => window.removeEventListener(OPEN_EVENT, onOpen);
  });

  const { width, height, x } = size ?? { width: d.width, height: d.height, x: d.x ?? 0 };
  const fit = fitInBlock(contentBounds(d.nodes), width, height);

  const close = () => {
    setOpen(false);
    const p = pos();
    if (p === undefined) return;
    editor.view.dispatch(editor.state.tr.setSelection(NodeSelection.create(editor.state.doc, p)));
    editor.view.focus();
  };

  const write = (next: Diagram) => updateAttributes({ data: toRecord(next) });

  const remove = () => {
    setOpen(false);
    const p = pos();
    if (p === undefined) return;
    // Its own undo step in the page, even right after an edit of the diagram.
    const tr = closeHistory(editor.state.tr).delete(p, p + nodeRef.current.nodeSize);
    editor.view.dispatch(tr);
    editor.view.focus();
  };

  const insertImage = async (png: Uint8Array) => {
    if (!ctx) throw new Error("no assets");
    const src = await ctx.current.saveAsset(png, "png");
    const p = pos();
    if (p === undefined) throw new Error("the diagram is gone");
    editor.chain().insertContentAt(p + nodeRef.current.nodeSize, { type: "image", attrs: { src } }).run();
  };

  const startGrip = (grip: Grip, e: React.PointerEvent) => {
    e.preventDefault();
    e.stopPropagation();
    const start = { width: d.width, height: d.height, x: d.x ?? 0 };
    const sx = e.clientX, sy = e.clientY;
    let last = start;
    const move = (ev: PointerEvent) => setSize((last = resizeBlock(start, grip, ev.clientX - sx, ev.clientY - sy)));
    const up = () => {
      window.removeEventListener("pointermove", move);
      window.removeEventListener("pointerup", up);
      setSize(null);
      if (last !== start) {
        const cur = readDiagram(nodeRef.current.attrs.data);
        const next: Diagram = { ...cur, width: last.width, height: last.height };
        if (last.x > 0) next.x = last.x;
        else delete next.x;
        write(next);
      }
    };
    window.addEventListener("pointermove", move);
    window.addEventListener("pointerup", up);
  };

  return (
    <NodeViewWrapper className="qn-diagram my-3" data-diagram-view="" contentEditable={false}>
      <div
        className="group relative rounded-lg bg-white dark:bg-slate-900"
        style={{ width, height, marginLeft: x, maxWidth: "none" }}
        onPointerEnter={() => editable && void loadFullEditor().catch(() => {})}
        onDoubleClick={(e) => {
          if (!editable) return;
          e.preventDefault();
          setOpen(true);
        }}
      >
        <svg width={width} height={height} className="block" role="img" aria-label="Diagram">
          <g transform={`translate(${fit.x},${fit.y}) scale(${fit.scale})`}>
            <Drawing d={d} dark={dark} />
          </g>
        </svg>
        {/* The frame is a layer of its own: changing the box's classes when the block is
            selected would restyle every element of a large drawing. */}
        <span aria-hidden className={`pointer-events-none absolute inset-0 rounded-lg border ${selected ? "border-blue-500 ring-2 ring-blue-500/30" : "border-slate-200 dark:border-slate-700"}`} />
        {(open || !d.nodes.length) && (
          <div className="absolute inset-0 flex items-center justify-center bg-white/70 text-sm text-slate-500 dark:bg-slate-900/70 dark:text-slate-400">
            {open ? "Editing in full screen — Esc to return" : "Empty diagram"}
          </div>
        )}
        {editable && (
          <button
            type="button"
            title="Edit diagram in full screen"
            aria-label="Edit diagram in full screen"
            className="print-hidden absolute top-1.5 right-1.5 rounded bg-white/90 px-1.5 py-0.5 text-sm text-slate-600 opacity-0 shadow group-hover:opacity-100 focus:opacity-100 dark:bg-slate-800/90 dark:text-slate-300"
            onMouseDown={(e) => e.preventDefault()}
            onClick={() => setOpen(true)}
          >
            ⛶
          </button>
        )}
        {editable && selected && GRIPS.map((g) => <span key={g} data-grip={g} className={`print-hidden absolute rounded-sm border border-white bg-blue-500 ${GRIP_CLASS[g]}`} onPointerDown={(e) => startGrip(g, e)} />)}
      </div>
      {open && createPortal(<EditorOverlay initial={d} onChange={write} onClose={close} onDelete={remove} insertImage={insertImage} />, document.body)}
    </NodeViewWrapper>
  );
}
