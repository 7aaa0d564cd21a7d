// Excel workbooks (.xlsx, .xlsm): each sheet's cells as a pipe table, with dates from date
// formats, within MAX_ROWS rows and MAX_COLUMNS columns a sheet.
import { escapeInline, ImportResult, pipeTable, Warnings } from "./text";
import { kid, kids, textOf, type XmlElement } from "./xml";
import { openPackage, readRelationships } from "./zip";

export const MAX_ROWS = 5000;
export const MAX_COLUMNS = 200;

/** True when a number format code shows a date or time. */
export function isDateFormat(code: string): boolean {
  const stripped = code
    .replace(/"[^"]*"/g, "")
    .replace(/\\./g, "")
    .replace(/\[[^\]]*\]/g, "")
    .replace(/[_*]./g, "")
    .replace(/General/gi, "");
  return /[dmyhs]/i.test(stripped);
}

function builtinDate(id: number): boolean {
  return (id >= 14 && id <= 22) || (id >= 45 && id <= 47);
}

/** A serial day number in a date format as text. */
export function serialToDate(serial: number): string {
  const ms = Math.round((serial - 25569) * 86400000);
  const d = new Date(ms);
  const pad = (n: number) => String(n).padStart(2, "0");
  const time = `${pad(d.getUTCHours())}:${pad(d.getUTCMinutes())}`;
  if (serial < 1) return time;
  const date = `${d.getUTCFullYear()}-${pad(d.getUTCMonth() + 1)}-${pad(d.getUTCDate())}`;
  return Number.isInteger(serial) ? date : `${date} ${time}`;
}

function columnIndex(ref: string): number | null {
  const m = /^([A-Za-z]+)/.exec(ref);
  if (!m) return null;
  let n = 0;
  for (const ch of m[1].toUpperCase()) {
    n = n * 26 + (ch.charCodeAt(0) - 64);
    if (n > 100000) return null;
  }
  return n - 1;
}

function formatNumber(value: string): string {
  const n = Number(value);
  if (!Number.isFinite(n) || value.trim() === "") return value;
  return String(Number(n.toPrecision(15)));
}

function cellValue(c: XmlElement, shared: string[], dateStyles: boolean[]): string {
  const type = c.attrs.t ?? "n";
  const v = kid(c, "v");
  const raw = v ? textOf(v) : "";
  switch (type) {
    case "s":
      return shared[Number(raw)] ?? "";
    case "inlineStr":
      return textOf(kid(c, "is") ?? c, "t");
    case "b":
      return raw === "1" ? "TRUE" : "FALSE";
    case "str":
    case "e":
      return raw;
    case "d":
      return raw.slice(0, 16).replace("T", " ");
    default: {
      if (raw === "") return "";
      const n = Number(raw);
      if (!Number.isFinite(n)) return raw;
      if (dateStyles[Number(c.attrs.s ?? 0)]) return serialToDate(n);
      return formatNumber(raw);
    }
  }
}

/** Reads a workbook's bytes into a body. */
export async function importXlsx(data: Uint8Array): Promise<ImportResult> {
  const pkg = await openPackage(data);
  if (!pkg.has("xl/workbook.xml")) throw new Error("This file isn't an Excel workbook (xl/workbook.xml is missing).");
  const workbook = (await pkg.xml("xl/workbook.xml"))!;
  const rels = await readRelationships(pkg, "xl/_rels/workbook.xml.rels", "xl");
  const sst = await pkg.xml("xl/sharedStrings.xml");
  const shared = kids(sst ?? undefined, "si").map((si) => textOf(si, "t"));
  const styles = await pkg.xml("xl/styles.xml");
  const custom = new Map<number, string>();
  for (const f of kids(kid(styles ?? undefined, "numFmts"), "numFmt")) custom.set(Number(f.attrs.numFmtId), f.attrs.formatCode ?? "");
  const dateStyles = kids(kid(styles ?? undefined, "cellXfs"), "xf").map((xf) => {
    const id = Number(xf.attrs.numFmtId ?? 0);
    return custom.has(id) ? isDateFormat(custom.get(id)!) : builtinDate(id);
  });
  const warnings = new Warnings();
  const sheets = kids(kid(workbook, "sheets"), "sheet");
  const tables: Array<{ name: string; table: string }> = [];
  let anyCell = false;
  for (const [index, sheet] of sheets.entries()) {
    const rel = rels.get(sheet.attrs.id ?? "");
    const path = rel && !rel.external ? rel.target : `xl/worksheets/sheet${index + 1}.xml`;
    const xml = await pkg.xml(path);
    if (!xml) continue;
    const grid: string[][] = [];
    let nextRow = 0;
    for (const row of kids(kid(xml, "sheetData"), "row")) {
      const r = row.attrs.r ? Number(row.attrs.r) - 1 : nextRow;
      nextRow = r + 1;
      if (!Number.isFinite(r) || r < 0) continue;
      if (r >= MAX_ROWS) {
        warnings.add(`Only the first ${MAX_ROWS} rows of a sheet are imported.`);
        break;
      }
      const cells: string[] = [];
      let nextCol = 0;
      for (const c of kids(row, "c")) {
        const col = (c.attrs.r ? columnIndex(c.attrs.r) : null) ?? nextCol;
        nextCol = col + 1;
        if (col >= MAX_COLUMNS) continue;
        const value = cellValue(c, shared, dateStyles);
        if (value !== "") {
          cells[col] = value;
          anyCell = true;
        }
      }
      grid[r] = cells;
    }
    const usedRows = grid.filter((r) => r && r.some((v) => v !== undefined && v.trim() !== ""));
    const width = Math.max(0, ...usedRows.map((r) => r.length));
    const usedCols = [...Array(width).keys()].filter((c) => usedRows.some((r) => (r[c] ?? "").trim() !== ""));
    const rows = usedRows.map((r) => usedCols.map((c) => escapeInline((r[c] ?? "").trim()).replace(/\r\n|\r|\n/g, "<br>")));
    const table = pipeTable(rows);
    if (table) tables.push({ name: sheet.attrs.name || "Sheet", table });
  }
  if (!anyCell) warnings.add("The workbook has no cell data.");
  const body =
    sheets.length > 1 ? tables.map((t) => `## ${escapeInline(t.name)}\n\n${t.table}`).join("\n\n") : tables.map((t) => t.table).join("\n\n");
  return { body, warnings: warnings.all };
}
