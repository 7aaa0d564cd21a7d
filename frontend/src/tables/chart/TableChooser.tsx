// "From table…": the page's tables to take a chart's data from.
import { createPortal } from "react-dom";
import type { Node as PMNode } from "@tiptap/pm/model";
import { chartDataFromGrid } from "../chartData";
import { computeGrid } from "../evaluate";
import { tableGrid } from "../tools/tableAt";

export interface TableChoice {
  index: number;
  node: PMNode;
  above: boolean;
}

export const NO_TABLES = "This page has no tables yet. Insert one (Elements → Table), fill it in with a header row, then come back here.";
export const FOOTNOTE =
  "The first row becomes the series names and the first column the labels. The chart then follows the table: edit a cell and the chart updates; delete the table and the chart empties. Typing the numbers in “Edit data” unlinks it.";

export function TableChooser({ tables, onChoose, onClose }: { tables: TableChoice[]; onChoose: (index: number) => void; onClose: () => void }) {
  const nearest = tables.filter((t) => t.above).at(-1)?.index;
  return createPortal(
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/40" onMouseDown={(e) => e.target === e.currentTarget && onClose()} onKeyDown={(e) => e.key === "Escape" && onClose()}>
      <div role="dialog" aria-label="Use data from a table" className="w-[560px] max-h-[80vh] overflow-auto rounded-lg bg-white p-4 text-sm text-slate-800 shadow-xl dark:bg-slate-800 dark:text-slate-100">
        <h2 className="mb-3 text-base font-semibold">Use data from a table</h2>
        {tables.length === 0 && <p className="text-slate-600 dark:text-slate-300">{NO_TABLES}</p>}
        <ul className="space-y-2">
          {tables.map((t) => {
            const grid = computeGrid(tableGrid(t.node));
            const usable = chartDataFromGrid(grid) !== null;
            const cols = grid.reduce((m, r) => Math.max(m, r.length), 0);
            return (
              <li key={t.index}>
                <button
                  type="button"
                  disabled={!usable}
                  onClick={() => onChoose(t.index)}
                  className="w-full rounded border border-slate-200 p-2 text-left enabled:hover:border-blue-400 disabled:opacity-50 dark:border-slate-600"
                >
                  <div className="flex items-center gap-2">
                    <span className="font-medium">Table {t.index + 1}</span>
                    <span className="text-slate-500">
                      {grid.length} × {cols}
                    </span>
                    <span className="text-slate-500">{t.above ? "above" : "below"} the chart</span>
                    {t.index === nearest && <span className="rounded bg-blue-100 px-1.5 text-xs text-blue-700 dark:bg-blue-900 dark:text-blue-200">Nearest above</span>}
                    {!usable && <span className="text-xs text-amber-600">needs a header row + data rows</span>}
                  </div>
                  <table className="mt-1 text-xs text-slate-600 dark:text-slate-300">
                    <tbody>
                      {grid.slice(0, 4).map((row, r) => (
                        <tr key={r}>
                          {row.slice(0, 6).map((cell, c) => (
                            <td key={c} className="max-w-[80px] truncate border border-slate-200 px-1 dark:border-slate-600">
                              {cell}
                            </td>
                          ))}
                        </tr>
                      ))}
                    </tbody>
                  </table>
                </button>
              </li>
            );
          })}
        </ul>
        <p className="mt-3 text-xs text-slate-500 dark:text-slate-400">{FOOTNOTE}</p>
        <div className="mt-3 flex justify-end">
          <button type="button" className="rounded px-3 py-1 hover:bg-slate-100 dark:hover:bg-slate-700" onClick={onClose}>
            Cancel
          </button>
        </div>
      </div>
    </div>,
    document.body,
  );
}
