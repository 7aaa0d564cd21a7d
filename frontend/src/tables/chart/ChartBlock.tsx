// The chart block of the page: its canvas, and when the page is editable its kind, title,
// "Edit data" and "From table…" controls.
import { useState } from "react";
import { NodeViewWrapper, type NodeViewProps } from "@tiptap/react";
import { CHART_KINDS, chartKind, normalizeChartData } from "../../editor/markdown/records";
import { ChartCanvas } from "./ChartCanvas";
import { KIND_NAMES } from "./geometry";
import { tableChartData } from "./follow";
import { TableChooser, type TableChoice } from "./TableChooser";
import { DataEditor } from "./DataEditor";
import { documentTables } from "../tools/tableAt";

export function ChartBlock({ node, updateAttributes, editor, getPos }: NodeViewProps) {
  const kind = chartKind(node.attrs.kind);
  const data = normalizeChartData(node.attrs.data ?? "");
  const title: string = node.attrs.title ?? "";
  const linked = node.attrs.source != null;
  const editable = editor.isEditable;
  const [choosing, setChoosing] = useState<TableChoice[] | null>(null);
  const [editing, setEditing] = useState(false);

  const openChooser = () => {
    const at = typeof getPos === "function" ? getPos() ?? 0 : 0;
    setChoosing(documentTables(editor.state.doc).map((t, index) => ({ index, node: t.node, above: t.pos < at })));
  };

  return (
    <NodeViewWrapper className="qn-chart my-3 inline-block rounded-lg border border-slate-200 p-2 dark:border-slate-700" data-chart={kind} contentEditable={false}>
      {editable ? (
        <div className="mb-2 flex flex-wrap items-center gap-2 text-sm">
          <select aria-label="Chart kind" value={kind} onChange={(e) => updateAttributes({ kind: e.target.value })} className="rounded border border-slate-300 bg-transparent px-1 py-0.5 dark:border-slate-600">
            {CHART_KINDS.map((k) => (
              <option key={k} value={k}>
                {KIND_NAMES[k]}
              </option>
            ))}
          </select>
          <input
            aria-label="Chart title"
            placeholder="Chart title…"
            value={title}
            onChange={(e) => updateAttributes({ title: e.target.value })}
            className="min-w-0 flex-1 rounded border border-slate-300 bg-transparent px-1.5 py-0.5 dark:border-slate-600"
          />
          <button type="button" className="rounded px-2 py-0.5 hover:bg-slate-100 dark:hover:bg-slate-700" onClick={() => setEditing(true)}>
            Edit data
          </button>
          <button type="button" className="rounded px-2 py-0.5 hover:bg-slate-100 dark:hover:bg-slate-700" title="Choose a table on this page to take the chart data from" onClick={openChooser}>
            From table…
          </button>
          {linked && (
            <span className="inline-flex items-center gap-1 rounded bg-blue-100 px-1.5 text-xs text-blue-700 dark:bg-blue-900 dark:text-blue-200" data-testid="chart-linked">
              Linked
              <button type="button" aria-label="Unlink" title="Unlink — keep the current data but stop following the table" onClick={() => updateAttributes({ source: null })}>
                ×
              </button>
            </span>
          )}
        </div>
      ) : (
        title && <div className="mb-1 font-semibold">{title}</div>
      )}
      <ChartCanvas kind={kind} data={data} />
      {choosing && (
        <TableChooser
          tables={choosing}
          onClose={() => setChoosing(null)}
          onChoose={(index) => {
            updateAttributes({ source: index, data: tableChartData(choosing[index].node) });
            setChoosing(null);
          }}
        />
      )}
      {editing && (
        <DataEditor
          kind={kind}
          initial={data}
          onCancel={() => setEditing(false)}
          onApply={(next) => {
            updateAttributes({ data: next, source: null });
            setEditing(false);
          }}
        />
      )}
    </NodeViewWrapper>
  );
}
