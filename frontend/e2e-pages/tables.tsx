// A page holding the 500 × 8 table of bench/tables-grid.ts in the editing surface, for the
// keystroke benchmark and for looking at tables and charts: ?plain=1 gives the same table
// with plain numbers, ?dark=1 the dark scheme, ?small=1 a small table with a linked chart.
import { createRoot } from "react-dom/client";
import "./tables.css";
import { Surface } from "../src/editor/Surface";
import { formulaGrid } from "../../bench/tables-grid";

const params = new URLSearchParams(location.search);
if (params.get("dark")) document.documentElement.classList.add("dark");

function pipeTable(grid: string[][]): string {
  const line = (r: string[]) => "| " + r.join(" | ") + " |";
  return [line(grid[0]), line(grid[0].map(() => "---")), ...grid.slice(1).map(line)].join("\n");
}

const small = [
  ["Month", "Sales", "Cost", "Margin"],
  ["Jan", "$1,200", "$700", "=B2-C2"],
  ["Feb", "$1,500", "$800", "=B3-C3"],
  ["Mar", "$900", "$650", "=B4-C4"],
  ["Total", "=SUM(B2:B4)", "=SUM(C2:C4)", "=IF(SUM(D2:D4)>1000,\"good\",\"low\")&\" \"&SUM(D2:D4)"],
  ["Check", "=B2/0", "=VLOOKUP(\"Apr\",A2:C4,2,FALSE)", "=AVERAGE(D2:D4)"],
];
const chart = `<div data-chart="bar" data-title="Sales by month" data-source="0" data-values='{"labels":[],"series":[]}'></div>`;
const body = params.get("small")
  ? `# Quarter\n\n${pipeTable(small)}\n\n${chart}\n`
  : `# Stock\n\n${pipeTable(formulaGrid(500, !params.get("plain")))}\n\nEnd of page.\n`;

function Page() {
  return (
    <Surface
      body={body}
      editable
      wrap
      assetsDir=""
      saveAsset={() => Promise.reject(new Error("no assets here"))}
      onBodyChange={() => {}}
      onReady={() => document.body.setAttribute("data-ready", "1")}
    />
  );
}

createRoot(document.getElementById("root")!).render(<Page />);
