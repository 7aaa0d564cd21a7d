// The grid of the "Chart data" editor: row 0 holds the series names (after the corner cell),
// column 0 the labels; every other cell a value.
import type { ChartData } from "../../editor/markdown/records";
import { readNumber } from "../numbers";

export type Rows = string[][];

export function rowsFromData(data: ChartData): Rows {
  if (data.labels.length === 0 || data.series.length === 0) return [["", "Series 1"], ["Item 1", "0"]];
  return [["", ...data.series.map((s) => s.name)], ...data.labels.map((label, i) => [label, ...data.series.map((s) => String(s.values[i] ?? 0))])];
}

function valueOf(text: string): number | null {
  const r = readNumber(text);
  if (r.kind === "empty") return 0;
  return r.kind === "number" ? r.value : null;
}

/** Value cells that are neither blank nor numbers, as "row,col". */
export function invalidCells(rows: Rows): Set<string> {
  const bad = new Set<string>();
  rows.forEach((row, r) => row.forEach((cell, c) => r > 0 && c > 0 && valueOf(cell) === null && bad.add(`${r},${c}`)));
  return bad;
}

export function dataFromRows(rows: Rows): ChartData {
  const names = rows[0].slice(1);
  const body = rows.slice(1);
  return {
    labels: body.map((r) => r[0]),
    series: names.map((name, i) => ({ name, values: body.map((r) => valueOf(r[i + 1] ?? "") ?? 0) })),
  };
}

export function addRow(rows: Rows): Rows {
  return [...rows, [`Item ${rows.length}`, ...rows[0].slice(1).map(() => "0")]];
}

export function addSeries(rows: Rows): Rows {
  return rows.map((row, r) => [...row, r === 0 ? `Series ${row.length}` : "0"]);
}

export function deleteRow(rows: Rows, r: number): Rows {
  return rows.length <= 2 || r < 1 ? rows : rows.filter((_, i) => i !== r);
}

export function deleteSeries(rows: Rows, c: number): Rows {
  return rows[0].length <= 2 || c < 1 ? rows : rows.map((row) => row.filter((_, i) => i !== c));
}

export function setCell(rows: Rows, r: number, c: number, text: string): Rows {
  return rows.map((row, i) => (i === r ? row.map((cell, j) => (j === c ? text : cell)) : row));
}

/** Whether pasted text fills several cells (several lines, or tab- or comma-separated fields). */
export function isGridPaste(text: string): boolean {
  return /[\n\t,]/.test(text.replace(/\r?\n$/, ""));
}

/** Pasted lines and fields fill the grid from (r, c), growing it with default names and zeros. */
export function pasteInto(rows: Rows, r: number, c: number, text: string): Rows {
  const lines = text.replace(/\r/g, "").replace(/\n$/, "").split("\n");
  const fields = lines.map((l) => (l.includes("\t") ? l.split("\t") : l.split(",")).map((f) => f.trim()));
  let out = rows.map((row) => [...row]);
  const width = Math.max(...fields.map((f) => f.length));
  while (out[0].length < c + width) out = addSeries(out);
  while (out.length < r + fields.length) out = addRow(out);
  fields.forEach((line, i) => line.forEach((f, j) => (out[r + i][c + j] = f)));
  return out;
}
