// Tables of an HTML page (what some programs save under an .xls name), as pipe tables.
import { pipeTable, plainCell } from "./text";

const ENTITIES: Record<string, string> = { amp: "&", lt: "<", gt: ">", quot: '"', apos: "'", nbsp: " " };

function cellText(html: string): string {
  return html
    .replace(/<br\s*\/?>/gi, "\n")
    .replace(/<[^>]*>/g, "")
    .replace(/&(#x[0-9a-f]+|#\d+|[a-z]+);/gi, (whole, ref: string) => {
      if (ref[0] === "#") {
        const code = ref[1] === "x" || ref[1] === "X" ? parseInt(ref.slice(2), 16) : parseInt(ref.slice(1), 10);
        return code > 0 && code <= 0x10ffff ? String.fromCodePoint(code) : "";
      }
      return ENTITIES[ref.toLowerCase()] ?? whole;
    })
    .replace(/[ \t]+/g, " ")
    .trim();
}

/** True when the text holds a table element. */
export function hasTable(text: string): boolean {
  return /<table[\s>]/i.test(text);
}

/** Every table with a non-empty cell, as pipe tables. */
export function htmlTables(text: string): string[] {
  const out: string[] = [];
  for (const t of text.matchAll(/<table[\s>][\s\S]*?<\/table>/gi)) {
    const rows: string[][] = [];
    for (const tr of t[0].matchAll(/<tr[\s>][\s\S]*?(?=<tr[\s>]|<\/table>)/gi)) {
      const cells = [...tr[0].matchAll(/<t[dh](?:\s[^>]*)?>([\s\S]*?)(?=<t[dh][\s>]|<\/tr>|$)/gi)].map((m) => cellText(m[1]));
      if (cells.length) rows.push(cells);
    }
    if (rows.some((r) => r.some((c) => c))) out.push(pipeTable(rows.map((r) => r.map(plainCell))));
  }
  return out;
}
