// Total and average rows appended to a table.
import type { EditorState, Transaction } from "@tiptap/pm/state";
import { readNumber } from "../numbers";
import { NOT_IN_TABLE, computedGrid, hasHeaderRow, hasMergedCells, tableAt } from "./tableAt";

export const TOTAL_MERGED = "Can't total a table with merged cells.";
export const TOTAL_NO_DATA = "The table has no data rows yet.";
export const TOTAL_NO_NUMBERS = "No numeric column found to aggregate.";

/** A whole number as an integer, else with at most 4 decimals. */
function formatAggregate(n: number): string {
  if (Number.isInteger(n)) return String(n);
  const s = n.toFixed(4).replace(/0+$/, "").replace(/\.$/, "");
  return s === "-0" ? "0" : s;
}

/** The aggregate of one column of computed data cells, or "" when it holds no number. */
export function aggregateColumn(cells: string[], kind: "total" | "average"): string {
  const nums = cells.map(readNumber).filter((r) => r.kind === "number");
  if (nums.length === 0) return "";
  const sum = nums.reduce((s, r) => s + r.value, 0);
  const value = kind === "total" ? sum : sum / nums.length;
  const prefix = nums.every((r) => r.prefix !== "" && r.prefix === nums[0].prefix) ? nums[0].prefix : "";
  const suffix = nums.every((r) => r.suffix === "%") ? "%" : "";
  const text = formatAggregate(Math.abs(value));
  return (value < 0 && text !== "0" ? "-" : "") + prefix + text + suffix;
}

/** Appends a Total or Average row to the table holding the cursor; an error text when it cannot. */
export function appendAggregateRow(state: EditorState, dispatch: ((tr: Transaction) => void) | undefined, kind: "total" | "average"): string | null {
  const at = tableAt(state);
  if (!at) return NOT_IN_TABLE;
  if (hasMergedCells(at.node)) return TOTAL_MERGED;
  const header = hasHeaderRow(at.node) ? 1 : 0;
  const data = computedGrid(at.node).slice(header);
  if (data.length === 0) return TOTAL_NO_DATA;
  const width = data.reduce((m, r) => Math.max(m, r.length), 0);
  const row = Array.from({ length: width }, (_, c) => aggregateColumn(data.map((r) => r[c] ?? ""), kind));
  if (row.every((t) => t === "")) return TOTAL_NO_NUMBERS;
  if (row[0] === "") row[0] = kind === "total" ? "Total" : "Average";
  if (dispatch) {
    const { schema } = state;
    const cellType = schema.nodes.tableCell;
    const cells = row.map((text) => cellType.create(null, schema.nodes.paragraph.create(null, text ? schema.text(text) : null)));
    const newRow = schema.nodes.tableRow.create(null, cells);
    const end = at.pos + at.node.nodeSize - 1;
    dispatch(state.tr.insert(end, newRow));
  }
  return null;
}
