// In-place text editing of a shape's label, an entity's name and fields, or a connector's label.
// Enter commits (Ctrl+Enter for entities; Shift+Enter adds a line), Escape cancels, leaving the
// field commits.
import { useLayoutEffect, useRef } from "react";
import { labelBox } from "../draw/outline";
import { applyEntityText, entityText } from "../model/entity";
import { edgePath } from "../model/geometry";
import type { Diagram } from "../model/types";
import type { View } from "../model/view";

export interface Editing {
  id: string;
  /** Text that replaces the current one (typing on a selected shape). */
  initial?: string;
}

/** The diagram with the edited text written back; labels are trimmed. */
export function applyText(d: Diagram, id: string, text: string): Diagram {
  const n = d.nodes.find((x) => x.id === id);
  if (n) {
    const next = n.kind === "entity" ? applyEntityText(n, text) : { ...n, text };
    return { ...d, nodes: d.nodes.map((x) => (x.id === id ? next : x)) };
  }
  return { ...d, edges: d.edges.map((e) => (e.id === id ? { ...e, label: text.trim() } : e)) };
}

export function TextEditor({ d, view, editing, onDone }: { d: Diagram; view: View; editing: Editing; onDone: (text: string | null) => void }) {
  const ref = useRef<HTMLTextAreaElement>(null);
  const done = useRef(false);
  const n = d.nodes.find((x) => x.id === editing.id);
  const e = d.edges.find((x) => x.id === editing.id);
  const entity = n?.kind === "entity";
  const current = n ? (entity ? entityText(n) : n.text) : e?.label ?? "";
  useLayoutEffect(() => {
    const t = ref.current;
    if (!t) return;
    t.focus();
    if (editing.initial === undefined) t.select();
    else t.setSelectionRange(t.value.length, t.value.length);
  }, [editing]);
  if (!n && !e) return null;

  let box: { x: number; y: number; w: number; h: number };
  if (n) {
    const b = entity ? { x: 0, y: 0, w: n.w, h: Math.max(n.h, 120) } : labelBox(n);
    box = { x: n.x + b.x, y: n.y + b.y, w: Math.max(b.w, 60), h: Math.max(b.h, 24) };
  } else {
    const a = d.nodes.find((x) => x.id === e!.from)!, b = d.nodes.find((x) => x.id === e!.to)!;
    const at = edgePath(e!, a, b).label;
    box = { x: at.x - 80, y: at.y - 14, w: 160, h: 28 };
  }
  const finish = (text: string | null) => {
    if (done.current) return;
    done.current = true;
    onDone(text);
  };
  return (
    <textarea
      ref={ref}
      data-testid="diagram-text"
      aria-label={e ? "Connector label" : "Shape text"}
      defaultValue={editing.initial ?? current}
      className="absolute z-10 resize-none rounded border border-blue-500 bg-white p-1 text-center text-[13px] leading-tight text-slate-900 shadow outline-none dark:bg-slate-800 dark:text-slate-100"
      style={{
        left: box.x * view.zoom + view.x,
        top: box.y * view.zoom + view.y,
        width: box.w * view.zoom,
        height: box.h * view.zoom,
        textAlign: entity ? "left" : "center",
        fontFamily: entity ? "ui-monospace, monospace" : undefined,
      }}
      onKeyDown={(ev) => {
        ev.stopPropagation();
        if (ev.key === "Escape") {
          ev.preventDefault();
          finish(null);
        } else if (ev.key === "Enter" && !ev.shiftKey && (!entity || ev.ctrlKey || ev.metaKey)) {
          ev.preventDefault();
          finish(ev.currentTarget.value);
        }
      }}
      onBlur={(ev) => finish(ev.currentTarget.value)}
    />
  );
}
