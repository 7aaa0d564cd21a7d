// Collects benchmark rows into one table with a verdict per row, writes them to
// build/bench.json and ends with "N/M targets met".
//
//   node scripts/bench-table.mjs ROWS OUT [EXPECTED...]
//
// ROWS holds one JSON row per line: {workload, ours, anchor, unit, target, limit, error?, note?}.
// `limit` is what the row is judged by: {"ratio": r} (ours ≤ r × anchor), {"max": m}
// (ours ≤ m), {"delta": d} (ours ≤ anchor + d); several keys must all hold; null or absent
// makes the row report-only (met null). A row with `error` failed: it is never met.
// Each EXPECTED file lists, one per line, the workloads a benchmark promises to print
// (lines starting with # are comments); a promised row that did not come is a failed row.
import { readFileSync, writeFileSync } from "node:fs";
import { basename } from "node:path";

/** The verdict of one row: { met, reason } (reason says why a row is not met). */
export function judge(row) {
  if (row.error) return { met: false, reason: `failed: ${row.error}` };
  const limit = row.limit ?? null;
  const measured = typeof row.ours === "number" && Number.isFinite(row.ours);
  if (limit === null) return { met: null, reason: measured ? "" : "no figure" };
  if (!measured) return { met: false, reason: "failed: no figure" };
  const needsAnchor = limit.ratio !== undefined || limit.delta !== undefined;
  const anchored = typeof row.anchor === "number" && Number.isFinite(row.anchor) && row.anchor > 0;
  if (needsAnchor && !anchored) return { met: false, reason: "failed: no anchor figure" };
  const misses = [];
  if (limit.ratio !== undefined && row.ours > limit.ratio * row.anchor)
    misses.push(`${(row.ours / row.anchor).toFixed(2)}x > ${limit.ratio}x`);
  if (limit.max !== undefined && row.ours > limit.max) misses.push(`${fmt(row.ours, row.unit)} > ${fmt(limit.max, row.unit)}`);
  if (limit.delta !== undefined && row.ours - row.anchor > limit.delta)
    misses.push(`+${fmt(row.ours - row.anchor, row.unit)} > +${fmt(limit.delta, row.unit)}`);
  if (!["ratio", "max", "delta"].some((k) => limit[k] !== undefined)) return { met: false, reason: `failed: unknown limit ${JSON.stringify(limit)}` };
  return misses.length ? { met: false, reason: `missed: ${misses.join(", ")}` } : { met: true, reason: "" };
}

/** Rows promised by the EXPECTED files that were not printed, as failed rows. */
export function missingRows(rows, expectedFiles) {
  const seen = new Set(rows.map((r) => r.workload));
  const missing = [];
  for (const file of expectedFiles) {
    const names = readFileSync(file, "utf8")
      .split("\n")
      .map((l) => l.trim())
      .filter((l) => l && !l.startsWith("#"));
    for (const workload of names) {
      if (!seen.has(workload)) {
        missing.push({ workload, ours: null, anchor: null, unit: "ms", target: "", limit: null, error: `no row printed (promised by ${basename(file)})` });
      }
    }
  }
  return missing;
}

function fmt(v, unit) {
  if (v === null || v === undefined) return "-";
  const digits = Math.abs(v) >= 100 ? 0 : Math.abs(v) >= 10 ? 1 : 2;
  return `${Number(v).toFixed(digits)} ${unit ?? ""}`.trim();
}

function parseRows(text) {
  const rows = [];
  for (const line of text.split("\n")) {
    if (!line.trim()) continue;
    try {
      rows.push(JSON.parse(line));
    } catch (e) {
      rows.push({ workload: line.slice(0, 60), ours: null, anchor: null, limit: null, error: `unreadable row: ${e.message}` });
    }
  }
  return rows;
}

function main() {
  const [rowsFile, outFile, ...expectedFiles] = process.argv.slice(2);
  const printed = parseRows(readFileSync(rowsFile, "utf8"));
  const rows = [...printed, ...missingRows(printed, expectedFiles)].map((r) => {
    const { met, reason } = judge(r);
    const ratio = typeof r.ours === "number" && typeof r.anchor === "number" && r.anchor > 0 ? r.ours / r.anchor : null;
    return { ...r, limit: r.limit ?? null, ratio, met, verdict: reason };
  });
  writeFileSync(outFile, JSON.stringify(rows, null, 2) + "\n");

  const word = (r) => (r.met === true ? "met" : r.met === null ? "report" : r.verdict.startsWith("failed") ? "FAILED" : "MISSED");
  const table = [["workload", "ours", "anchor", "ratio", "target", "verdict"]].concat(
    rows.map((r) => [r.workload, fmt(r.ours, r.unit), fmt(r.anchor, r.unit), r.ratio === null ? "-" : r.ratio.toFixed(2) + "x", r.target ?? "", word(r)]),
  );
  const widths = table[0].map((_, i) => Math.max(...table.map((row) => String(row[i]).length)));
  for (const [i, row] of table.entries()) {
    console.log(row.map((c, j) => String(c).padEnd(widths[j])).join("  ").trimEnd());
    const r = rows[i - 1];
    if (r && r.met === false) console.log(`    ↳ ${r.verdict}`);
  }
  const judged = rows.filter((r) => r.met !== null);
  console.log(`${judged.filter((r) => r.met).length}/${judged.length} targets met`);
}

if (import.meta.url === `file://${process.argv[1]}`) main();
