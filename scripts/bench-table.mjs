// Collects benchmark rows (one JSON object per line) into a table and build/bench.json.
import { readFileSync, writeFileSync } from "node:fs";

const [rowsFile, outFile] = process.argv.slice(2);
const rows = readFileSync(rowsFile, "utf8")
  .split("\n")
  .filter((l) => l.trim())
  .map((l) => JSON.parse(l))
  .map((r) => ({ ...r, ratio: r.anchor ? r.ours / r.anchor : null }));
writeFileSync(outFile, JSON.stringify(rows, null, 2) + "\n");

const fmt = (v, unit) => (v === null || v === undefined ? "-" : `${Number(v).toFixed(3)} ${unit ?? ""}`.trim());
const table = [["workload", "ours", "anchor", "ratio", "target"]].concat(
  rows.map((r) => [r.workload, fmt(r.ours, r.unit), fmt(r.anchor, r.unit), r.ratio === null ? "-" : r.ratio.toFixed(2) + "x", r.target ?? ""]),
);
const widths = table[0].map((_, i) => Math.max(...table.map((row) => String(row[i]).length)));
for (const row of table) console.log(row.map((c, i) => String(c).padEnd(widths[i])).join("  "));
