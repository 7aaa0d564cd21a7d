// Speed of the formula engine on a 500 × 8 table of formulas (bench/tables-grid.ts): the
// whole grid evaluated as on every change of the page, with the parsed formulas already
// known (warm: typing in a cell changes one formula) and with none known (cold: the page
// just opened). Run by bench/extra-tables.sh; rows go to $BENCH_OUT.
import { appendFileSync } from "node:fs";
import { evaluateGrid } from "../frontend/src/tables";
import { formulaGrid } from "./tables-grid";

declare const test: (name: string, fn: () => void, timeout?: number) => void;

function row(r: Record<string, unknown>) {
  const line = "BENCH " + JSON.stringify({ unit: "ms", anchor: null, ...r });
  console.log(line);
  if (process.env.BENCH_OUT) appendFileSync(process.env.BENCH_OUT, line + "\n");
}

/** Milliseconds of processor time taken by fn. The machine is shared by many processes, so
 *  the process's own CPU time, and the fastest of several runs, are the figures least
 *  disturbed by the others; a single JavaScript thread waits for nothing else here. */
function cpuMs(fn: () => void): number {
  const t0 = process.cpuUsage();
  fn();
  const d = process.cpuUsage(t0);
  return (d.user + d.system) / 1000;
}

test("500 × 8 formula grid", () => {
  const grid = formulaGrid(500);
  const check = evaluateGrid(grid)!;
  if (check[2][5] !== grid[2][2] || check[500][6] === "#VALUE!") {
    row({ workload: "tables: evaluate 500 × 8 formula grid (warm)", ours: null, target: "≤ 16 ms (one frame)", limit: { max: 16 }, error: "wrong results" });
    return;
  }
  // Cold: every formula text new to the parser (a distinct grid per run).
  const cold: number[] = [];
  for (let k = 0; k < 7; k++) {
    const g = grid.map((r) => r.map((t) => (t.startsWith("=") ? `${t}+${k}*0` : t)));
    cold.push(cpuMs(() => evaluateGrid(g)));
  }
  const warm: number[] = [];
  for (let k = 0; k < 30; k++) {
    const g = grid.map((r) => [...r]);
    g[1 + (k % 500)][1] = String(k + 1);
    warm.push(cpuMs(() => evaluateGrid(g)));
  }
  row({ workload: "tables: evaluate 500 × 8 formula grid (warm)", ours: Number(Math.min(...warm).toFixed(2)), target: "≤ 16 ms (one frame)", limit: { max: 16 } });
  row({ workload: "tables: evaluate 500 × 8 formula grid (cold)", ours: Number(Math.min(...cold).toFixed(2)), target: "≤ 50 ms", limit: { max: 50 } });
}, 120000);
