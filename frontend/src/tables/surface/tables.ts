// The tables of a document read as grids, with where each cell stands.
import type { Node as PMNode } from "@tiptap/pm/model";
import { evaluateGrid } from "../evaluate";

export interface CellAt {
  row: number;
  col: number;
  /** Position before the cell node. */
  pos: number;
  node: PMNode;
  text: string;
}

export interface TableGrid {
  pos: number;
  node: PMNode;
  cells: CellAt[][];
  grid: string[][];
}

export function readTables(doc: PMNode): TableGrid[] {
  const out: TableGrid[] = [];
  doc.descendants((node, pos) => {
    if (node.type.spec.tableRole !== "table") return true;
    const cells: CellAt[][] = [];
    node.forEach((row, rowOffset, r) => {
      const line: CellAt[] = [];
      row.forEach((cell, cellOffset, c) => {
        line.push({ row: r, col: c, pos: pos + 1 + rowOffset + 1 + cellOffset, node: cell, text: cell.textContent.trim() });
      });
      cells.push(line);
    });
    out.push({ pos, node, cells, grid: cells.map((l) => l.map((c) => c.text)) });
    return false;
  });
  return out;
}

const results = new Map<string, (string | null)[][] | null>();

/** evaluateGrid, kept for the last grids seen: a page's other tables are not evaluated again
 *  while one table is being edited. */
export function evaluateCached(grid: string[][]): (string | null)[][] | null {
  const key = JSON.stringify(grid);
  if (results.has(key)) {
    const v = results.get(key)!;
    results.delete(key);
    results.set(key, v);
    return v;
  }
  const v = evaluateGrid(grid);
  results.set(key, v);
  if (results.size > 32) results.delete(results.keys().next().value!);
  return v;
}
