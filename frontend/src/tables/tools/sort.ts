// Sorting a table's rows by the cursor's column.
import { Fragment, type Node as PMNode } from "@tiptap/pm/model";
import { Selection, type EditorState, type Transaction } from "@tiptap/pm/state";
import { readNumber } from "../numbers";
import { NOT_IN_TABLE, computedGrid, hasHeaderRow, hasMergedCells, tableAt } from "./tableAt";

export const SORT_MERGED = "Can't sort a table with merged cells.";
export const SORT_TOO_FEW = "Need at least two data rows to sort.";

type Key = { rank: 0 | 1; n: number } | { rank: 2; s: string } | { rank: 3 };

const collator = new Intl.Collator(undefined, { numeric: true, sensitivity: "base" });

function keyOf(text: string): Key {
  const r = readNumber(text);
  if (r.kind === "empty") return { rank: 3 };
  if (r.kind === "number") return { rank: 0, n: r.value };
  if (r.kind === "date") return { rank: 1, n: r.value };
  return { rank: 2, s: text.trim() };
}

/** Numbers, then dates, then texts (locale order, numbers inside texts by value, case and
 *  accents ignored); empty cells always last. Descending reverses all but the empty cells. */
export function compareKeys(a: Key, b: Key, descending: boolean): number {
  if (a.rank === 3 || b.rank === 3) return (a.rank === 3 ? 1 : 0) - (b.rank === 3 ? 1 : 0);
  const sign = descending ? -1 : 1;
  if (a.rank !== b.rank) return sign * (a.rank - b.rank);
  const c = a.rank === 2 ? collator.compare(a.s, (b as { s: string }).s) : a.n - (b as { n: number }).n;
  return sign * c;
}

/** Sorts the rows of the table holding the cursor; an error text when it cannot. Formulas keep
 *  their references as written. */
export function sortTable(state: EditorState, dispatch: ((tr: Transaction) => void) | undefined, descending: boolean): string | null {
  const at = tableAt(state);
  if (!at) return NOT_IN_TABLE;
  if (hasMergedCells(at.node)) return SORT_MERGED;
  const header = hasHeaderRow(at.node) ? 1 : 0;
  const rows: PMNode[] = [];
  at.node.forEach((row) => void rows.push(row));
  if (rows.length - header < 2) return SORT_TOO_FEW;
  const grid = computedGrid(at.node);
  const order = rows
    .slice(header)
    .map((row, i) => ({ row, key: keyOf(grid[header + i][at.column] ?? "") }))
    .sort((a, b) => compareKeys(a.key, b.key, descending));
  if (dispatch) {
    const table = at.node.copy(Fragment.from([...rows.slice(0, header), ...order.map((o) => o.row)]));
    const tr = state.tr.replaceWith(at.pos, at.pos + at.node.nodeSize, table);
    // the table keeps its size, so the cursor stays where it was inside it
    dispatch(tr.setSelection(Selection.near(tr.doc.resolve(state.selection.from))));
  }
  return null;
}
