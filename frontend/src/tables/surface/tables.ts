// The tables of a document read as grids, with where each cell stands. Readings and values are
// kept by node: a change leaves every row and table it does not touch the same node, so typing
// in a cell reads that cell's row again, evaluates its table again, and nothing else.
import type { Node as PMNode, ResolvedPos } from "@tiptap/pm/model";
import { evaluateGrid } from "../evaluate";

export interface CellAt {
  row: number;
  col: number;
  /** Position before the cell node. */
  pos: number;
  node: PMNode;
  text: string;
}

interface RowCell {
  /** Offset of the cell in its row's content. */
  offset: number;
  node: PMNode;
  text: string;
}

export interface TableCells {
  rows: RowCell[][];
  /** Offset of each row in the table's content. */
  rowOffsets: number[];
  grid: string[][];
}

const rowReadings = new WeakMap<PMNode, RowCell[]>();
const tableReadings = new WeakMap<PMNode, TableCells>();
const tableResults = new WeakMap<PMNode, (string | null)[][] | null>();

function rowCells(row: PMNode): RowCell[] {
  let cells = rowReadings.get(row);
  if (!cells) {
    cells = [];
    row.forEach((cell, offset) => void cells!.push({ offset, node: cell, text: cell.textContent.trim() }));
    rowReadings.set(row, cells);
  }
  return cells;
}

export function tableCells(table: PMNode): TableCells {
  let read = tableReadings.get(table);
  if (!read) {
    const rows: RowCell[][] = [];
    const rowOffsets: number[] = [];
    table.forEach((row, offset) => {
      rows.push(rowCells(row));
      rowOffsets.push(offset);
    });
    read = { rows, rowOffsets, grid: rows.map((r) => r.map((c) => c.text)) };
    tableReadings.set(table, read);
  }
  return read;
}

/** The cell at a row and column of the table standing at `tablePos`. */
export function cellOf(tablePos: number, cells: TableCells, row: number, col: number): CellAt | null {
  const c = cells.rows[row]?.[col];
  return c ? { row, col, pos: tablePos + 2 + cells.rowOffsets[row] + c.offset, node: c.node, text: c.text } : null;
}

/** What the table's formula cells show (null for other cells), or null without formulas. */
export function tableValues(table: PMNode): (string | null)[][] | null {
  if (tableResults.has(table)) return tableResults.get(table)!;
  const v = evaluateGrid(tableCells(table).grid);
  tableResults.set(table, v);
  return v;
}

/** The table's grid with each formula cell replaced by what it shows. */
export function computedTable(table: PMNode): string[][] {
  const { grid } = tableCells(table);
  const shown = tableValues(table);
  return shown ? grid.map((row, r) => row.map((text, c) => shown[r][c] ?? text)) : grid.map((row) => [...row]);
}

/** The tables of a document with their positions, in document order. */
export function tablesOf(doc: PMNode): { node: PMNode; pos: number }[] {
  const out: { node: PMNode; pos: number }[] = [];
  doc.descendants((node, pos) => {
    if (node.type.spec.tableRole === "table") {
      out.push({ node, pos });
      return false;
    }
    return !node.isTextblock && !node.isAtom;
  });
  return out;
}

export interface CellInTable {
  tablePos: number;
  table: PMNode;
  cell: CellAt;
}

/** The table cell holding a resolved position, with its table; null outside tables. */
export function cellAround($pos: ResolvedPos): CellInTable | null {
  for (let d = $pos.depth; d > 2; d--) {
    const role = $pos.node(d).type.spec.tableRole;
    if (role !== "cell" && role !== "header_cell") continue;
    const table = $pos.node(d - 2);
    if (table.type.spec.tableRole !== "table") return null;
    const node = $pos.node(d);
    const cell = { row: $pos.index(d - 2), col: $pos.index(d - 1), pos: $pos.before(d), node, text: node.textContent.trim() };
    return { tablePos: $pos.before(d - 2), table, cell };
  }
  return null;
}
