// The table holding the cursor, read as a grid.
import type { Node as PMNode } from "@tiptap/pm/model";
import type { EditorState } from "@tiptap/pm/state";
import { computeGrid } from "../evaluate";

export const NOT_IN_TABLE = "Click inside a table first, then use the tool.";

export interface TableAt {
  node: PMNode;
  /** Position before the table. */
  pos: number;
  /** Column of the cell holding the cursor. */
  column: number;
}

export function tableAt(state: EditorState): TableAt | null {
  const $from = state.selection.$from;
  let column = -1;
  for (let d = $from.depth; d > 0; d--) {
    const node = $from.node(d);
    const role = node.type.spec.tableRole;
    if ((role === "cell" || role === "header_cell") && column < 0) column = $from.index(d - 1);
    if (role === "table") return { node, pos: $from.before(d), column: Math.max(0, column) };
  }
  return null;
}

/** Each row's cell texts, trimmed. */
export function tableGrid(table: PMNode): string[][] {
  const grid: string[][] = [];
  table.forEach((row) => {
    const cells: string[] = [];
    row.forEach((cell) => void cells.push(cell.textContent.trim()));
    grid.push(cells);
  });
  return grid;
}

export function computedGrid(table: PMNode): string[][] {
  return computeGrid(tableGrid(table));
}

export function hasMergedCells(table: PMNode): boolean {
  let merged = false;
  table.descendants((node) => {
    if (node.attrs.colspan > 1 || node.attrs.rowspan > 1) merged = true;
    return !merged && node.type.spec.tableRole !== "cell" && node.type.spec.tableRole !== "header_cell";
  });
  return merged;
}

/** A table has a header row when every cell of its first row is a header cell. */
export function hasHeaderRow(table: PMNode): boolean {
  const first = table.firstChild;
  if (!first || first.childCount === 0) return false;
  let all = true;
  first.forEach((cell) => {
    if (cell.type.spec.tableRole !== "header_cell") all = false;
  });
  return all;
}

/** The tables of a document with their positions, in document order. */
export function documentTables(doc: PMNode): { node: PMNode; pos: number }[] {
  const out: { node: PMNode; pos: number }[] = [];
  doc.descendants((node, pos) => {
    if (node.type.spec.tableRole === "table") {
      out.push({ node, pos });
      return false;
    }
    return true;
  });
  return out;
}
