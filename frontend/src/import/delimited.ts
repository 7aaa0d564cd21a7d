// Delimited text (.csv, .tsv, tabular .txt) and plain text into the body.
import { BlockList, escapeLine, ImportResult, pipeTable, plainCell } from "./text";

const CANDIDATES = [",", ";", "\t", "|"];

/** The delimiter that splits the first line into the most fields (ties keep the earlier). */
export function chooseDelimiter(text: string): string {
  const first = text.split(/\r\n|\r|\n/, 1)[0] ?? "";
  let best = ",";
  let most = -1;
  for (const d of CANDIDATES) {
    const count = parseDelimited(first, d)[0]?.length ?? 0;
    if (count > most) {
      best = d;
      most = count;
    }
  }
  return best;
}

/** Splits delimited text into rows of fields; quoted fields keep delimiters, quotes and newlines. */
export function parseDelimited(text: string, delimiter: string): string[][] {
  const rows: string[][] = [];
  let row: string[] = [];
  let field = "";
  let quoted = false;
  let i = 0;
  const n = text.length;
  const endRow = () => {
    row.push(field);
    if (row.some((f) => f.trim())) rows.push(row);
    row = [];
    field = "";
  };
  while (i < n) {
    const c = text[i];
    if (quoted) {
      if (c === '"') {
        if (text[i + 1] === '"') {
          field += '"';
          i += 2;
          continue;
        }
        quoted = false;
      } else field += c;
      i++;
    } else if (c === '"' && field === "") {
      quoted = true;
      i++;
    } else if (c === delimiter) {
      row.push(field);
      field = "";
      i++;
    } else if (c === "\r" || c === "\n") {
      endRow();
      i += c === "\r" && text[i + 1] === "\n" ? 2 : 1;
    } else {
      field += c;
      i++;
    }
  }
  if (field !== "" || row.length) endRow();
  return rows;
}

/** Delimited text as a pipe table. */
export function importDelimited(text: string, delimiter: string | null): ImportResult {
  const rows = parseDelimited(text, delimiter ?? chooseDelimiter(text));
  return { body: pipeTable(rows.map((r) => r.map(plainCell))), warnings: [] };
}

/** True when the text has two or more non-blank lines, each with the same number (above zero) of tabs. */
export function looksTabular(text: string): boolean {
  const lines = text
    .replace(/^\uFEFF/, "")
    .split(/\r\n|\r|\n/)
    .filter((l) => l.trim());
  if (lines.length < 2) return false;
  const tabs = (l: string) => l.split("\t").length - 1;
  const first = tabs(lines[0]);
  return first > 0 && lines.every((l) => tabs(l) === first);
}

/** Plain text: tab-separated values when it looks tabular, else one line of the body per line. */
export function importPlainText(text: string): ImportResult {
  if (looksTabular(text)) return importDelimited(text, "\t");
  const blocks = new BlockList();
  for (const raw of text.split(/\r\n|\r|\n/)) {
    const line = raw.trimEnd();
    if (line.trim()) blocks.line(escapeLine(line));
    else blocks.blank();
  }
  return { body: blocks.toString(), warnings: [] };
}

/** Markdown: the text itself without a leading frontmatter block. */
export function importMarkdown(text: string): ImportResult {
  let body = text.replace(/\r\n?/g, "\n");
  const m = /^---[ \t]*\n(?:[\s\S]*?\n)?---[ \t]*(?:\n|$)/.exec(body);
  if (m) body = body.slice(m[0].length);
  return { body: body.trim(), warnings: [] };
}
