// Chart data read from a computed grid: the first row names the series, the first column
// labels the rows.
import type { ChartData } from "../editor/markdown/records";
import { computeGrid } from "./evaluate";

function chartNumber(text: string): number {
  const kept = text.replace(/[^0-9.eE+-]/g, "");
  if (kept === "") return 0;
  const n = parseFloat(kept);
  return Number.isFinite(n) ? n : 0;
}

/** Chart data of a table's grid (formulas computed first), or null when it has fewer than
 *  2 rows or fewer than 2 cells in its first row. */
export function chartDataFromGrid(grid: string[][]): ChartData | null {
  return chartDataFromComputed(computeGrid(grid));
}

export function chartDataFromComputed(grid: string[][]): ChartData | null {
  if (grid.length < 2 || grid[0].length < 2) return null;
  const names = grid[0].slice(1).map((t, i) => (t.trim() === "" ? `Series ${i + 1}` : t.trim()));
  const rows = grid.slice(1);
  return {
    labels: rows.map((r) => (r[0] ?? "").trim()),
    series: names.map((name, i) => ({ name, values: rows.map((r) => chartNumber(r[i + 1] ?? "")) })),
  };
}
