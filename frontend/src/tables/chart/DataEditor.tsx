// "Edit data": the chart's own data in a small grid, with a live preview.
import { useRef, useState, type KeyboardEvent } from "react";
import { createPortal } from "react-dom";
import type { ChartData, ChartKind } from "../../editor/markdown/records";
import { ChartCanvas } from "./ChartCanvas";
import { addRow, addSeries, dataFromRows, deleteRow, deleteSeries, invalidCells, isGridPaste, pasteInto, rowsFromData, setCell, type Rows } from "./dataGrid";

export const NOT_NUMBERS = "Some cells aren't numbers (shown red).";

export function DataEditor({ kind, initial, onApply, onCancel }: { kind: ChartKind; initial: ChartData; onApply: (data: ChartData) => void; onCancel: () => void }) {
  const [rows, setRows] = useState<Rows>(() => rowsFromData(initial));
  const [refused, setRefused] = useState(false);
  const box = useRef<HTMLDivElement>(null);
  const bad = invalidCells(rows);

  const focusCell = (r: number, c: number) => requestAnimationFrame(() => box.current?.querySelector<HTMLInputElement>(`input[data-cell="${r},${c}"]`)?.focus());
  const apply = () => {
    if (bad.size > 0) return setRefused(true);
    onApply(dataFromRows(rows));
  };

  const onKey = (e: KeyboardEvent<HTMLInputElement>, r: number, c: number) => {
    const input = e.currentTarget;
    const atStart = input.selectionStart === 0 && input.selectionEnd === 0;
    const atEnd = input.selectionStart === input.value.length;
    if (e.key === "Enter" && (e.ctrlKey || e.metaKey)) {
      e.preventDefault();
      apply();
    } else if (e.key === "Enter" && e.shiftKey) {
      e.preventDefault();
      focusCell(Math.max(0, r - 1), c);
    } else if (e.key === "Enter") {
      e.preventDefault();
      if (r === rows.length - 1) setRows(addRow(rows));
      focusCell(r + 1, c);
    } else if (e.key === "Escape") {
      e.preventDefault();
      onCancel();
    } else if (e.key === "ArrowDown" && r < rows.length - 1) focusCell(r + 1, c);
    else if (e.key === "ArrowUp" && r > 0) focusCell(r - 1, c);
    else if (e.key === "ArrowLeft" && atStart && c > 0) focusCell(r, c - 1);
    else if (e.key === "ArrowRight" && atEnd && c < rows[0].length - 1) focusCell(r, c + 1);
  };

  return createPortal(
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/40">
      <div ref={box} role="dialog" aria-label="Chart data" className="max-h-[90vh] w-[720px] overflow-auto rounded-lg bg-white p-4 text-sm text-slate-800 shadow-xl dark:bg-slate-800 dark:text-slate-100">
        <h2 className="text-base font-semibold">Chart data</h2>
        <p className="mb-2 text-xs text-slate-500 dark:text-slate-400">Column A = labels · row 1 = series names · paste from Excel/Sheets works</p>
        <table className="mb-2">
          <tbody>
            {rows.map((row, r) => (
              <tr key={r}>
                {row.map((cell, c) => {
                  const wrong = bad.has(`${r},${c}`);
                  return (
                    <td key={c} className="p-0.5">
                      <input
                        data-cell={`${r},${c}`}
                        value={cell}
                        disabled={r === 0 && c === 0}
                        title={wrong ? "Not a number — counts as 0" : undefined}
                        onChange={(e) => {
                          setRefused(false);
                          setRows(setCell(rows, r, c, e.target.value));
                        }}
                        onKeyDown={(e) => onKey(e, r, c)}
                        onPaste={(e) => {
                          const text = e.clipboardData.getData("text/plain");
                          if (!isGridPaste(text)) return;
                          e.preventDefault();
                          setRows(pasteInto(rows, r, c, text));
                        }}
                        className={`w-24 rounded border px-1 py-0.5 ${r === 0 || c === 0 ? "font-medium" : ""} ${wrong ? "border-red-500 text-red-600" : "border-slate-300 dark:border-slate-600"} bg-transparent`}
                      />
                    </td>
                  );
                })}
                <td>
                  {r > 0 && rows.length > 2 && (
                    <button type="button" aria-label={`Delete row ${r}`} className="px-1 text-slate-400 hover:text-red-600" onClick={() => setRows(deleteRow(rows, r))}>
                      ×
                    </button>
                  )}
                </td>
              </tr>
            ))}
            <tr>
              <td />
              {rows[0].slice(1).map((_, i) => (
                <td key={i} className="text-center">
                  {rows[0].length > 2 && (
                    <button type="button" aria-label={`Delete series ${i + 1}`} className="px-1 text-slate-400 hover:text-red-600" onClick={() => setRows(deleteSeries(rows, i + 1))}>
                      ×
                    </button>
                  )}
                </td>
              ))}
            </tr>
          </tbody>
        </table>
        <div className="mb-3 flex gap-2">
          <button type="button" className="rounded border border-slate-300 px-2 py-0.5 dark:border-slate-600" onClick={() => setRows(addRow(rows))}>
            Add row
          </button>
          <button type="button" className="rounded border border-slate-300 px-2 py-0.5 dark:border-slate-600" onClick={() => setRows(addSeries(rows))}>
            Add series
          </button>
        </div>
        <ChartCanvas kind={kind} data={dataFromRows(rows)} />
        {refused && <p className="mt-2 text-red-600" role="alert">{NOT_NUMBERS}</p>}
        <div className="mt-3 flex justify-end gap-2">
          <button type="button" className="rounded px-3 py-1 hover:bg-slate-100 dark:hover:bg-slate-700" onClick={onCancel}>
            Cancel
          </button>
          <button type="button" className="rounded bg-blue-600 px-3 py-1 text-white hover:bg-blue-700" onClick={apply}>
            Apply
          </button>
        </div>
      </div>
    </div>,
    document.body,
  );
}
