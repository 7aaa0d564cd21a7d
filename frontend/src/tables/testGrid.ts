// Shared by the engine's tests: a formula's display text over a small table.
import { evaluateGrid } from "./evaluate";

/** Data rows under a header; the formula goes to a cell of its own below the table. */
export const TABLE: string[][] = [
  ["Item", "Qty", "Price", "Note"],
  ["apple", "3", "$1.50", "fresh"],
  ["banana", "12", "0.25", ""],
  ["cherry", "7", "(4)", "sour"],
  ["date", "", "10%", "2024-03-15"],
];

export function show(formula: string, grid: string[][] = TABLE): string {
  const rows = grid.map((r) => [...r]);
  rows.push([formula]);
  return evaluateGrid(rows)![rows.length - 1][0]!;
}
