// Rebuilding text from a PDF page's positioned fragments: fragments into lines, lines into
// text groups and tables, groups into paragraphs, headings and list items. Sizes are in PDF
// points with y growing downwards.
import { escapeInline, formatRuns, pipeTable } from "../text";

export interface Fragment {
  text: string;
  x: number;
  width: number;
  baseline: number;
  size: number;
  bold: boolean;
  italic: boolean;
}
export interface PdfRun {
  text: string;
  bold: boolean;
  italic: boolean;
}
export interface Cell {
  left: number;
  right: number;
  runs: PdfRun[];
}
export interface Line {
  left: number;
  right: number;
  top: number;
  baseline: number;
  size: number;
  runs: PdfRun[];
  cells: Cell[];
}
export type Block = { kind: "text"; top: number; lines: Line[] } | { kind: "table"; top: number; markdown: string } | { kind: "picture"; top: number; markdown: string; quote: Line[][] };

/** True when the character at `i` is white space (as `\s` in a pattern). */
function isSpaceAt(s: string, i: number): boolean {
  const c = s.charCodeAt(i);
  return c === 32 || (c >= 9 && c <= 13) || (c > 127 && /\s/.test(s[i]));
}

/** Adds a fragment to `out`, split at runs of three or more spaces between words. */
function splitFragment(f: Fragment, out: Fragment[]): void {
  if (!f.text.includes("   ") || !/\S {3,}\S/.test(f.text)) {
    out.push(f);
    return;
  }
  const len = f.text.length || 1;
  const re = /\S+(?: {1,2}\S+)*/g;
  let m: RegExpExecArray | null;
  while ((m = re.exec(f.text))) {
    out.push({ ...f, text: m[0], x: f.x + (f.width * m.index) / len, width: (f.width * m[0].length) / len });
  }
}

const byX = (a: Fragment, b: Fragment) => a.x - b.x;
const NON_SPACE = /\S/;

/** Fragments into lines, each with its runs and its cells (groups split at wide gaps). */
export function fragmentsToLines(fragments: Fragment[]): Line[] {
  const sorted = [...fragments].sort((a, b) => a.baseline - b.baseline || a.x - b.x);
  const groups: Array<{ first: number; size: number; items: Fragment[] }> = [];
  for (const f of sorted) {
    const cur = groups[groups.length - 1];
    if (cur && Math.abs(f.baseline - cur.first) <= Math.max(2, 0.45 * Math.max(cur.size, f.size))) {
      cur.items.push(f);
      cur.size = Math.max(cur.size, f.size);
    } else groups.push({ first: f.baseline, size: f.size, items: [f] });
  }
  const lines: Line[] = [];
  for (const g of groups) {
    const items: Fragment[] = [];
    let ordered = true;
    for (const f of g.items) {
      if (!NON_SPACE.test(f.text)) continue;
      const from = items.length;
      splitFragment(f, items);
      if (from > 0 && items[from].x < items[from - 1].x) ordered = false;
    }
    if (!items.length) continue;
    if (!ordered) items.sort(byX);
    const runs: PdfRun[] = [];
    const cells: Cell[] = [];
    let prev: Fragment | null = null;
    let left = Infinity;
    let right = -Infinity;
    let baselines = 0;
    for (const f of items) {
      let text = f.text;
      if (prev) {
        const gap = f.x - (prev.x + prev.width);
        const last = runs[runs.length - 1].text;
        if (gap > 0.2 * f.size && !isSpaceAt(last, last.length - 1) && !isSpaceAt(text, 0)) text = " " + text;
        if (gap > 1.5 * f.size) cells.push({ left: f.x, right: f.x + f.width, runs: [] });
      } else cells.push({ left: f.x, right: f.x + f.width, runs: [] });
      runs.push({ text, bold: f.bold, italic: f.italic });
      const cell = cells[cells.length - 1];
      cell.runs.push({ text: cell.runs.length ? text : text.trimStart(), bold: f.bold, italic: f.italic });
      cell.right = Math.max(cell.right, f.x + f.width);
      left = Math.min(left, f.x);
      right = Math.max(right, f.x + f.width);
      baselines += f.baseline;
      prev = f;
    }
    const baseline = baselines / items.length;
    lines.push({ left, right, top: baseline - g.size, baseline, size: g.size, runs, cells });
  }
  return lines;
}

const BULLET = /^\s*[•◦▪●○■□➢►*\-–]\s+/;
const NUMBER = /^\s*(\d{1,3})[.)]\s+/;

function plainText(runs: PdfRun[]): string {
  let s = "";
  for (const r of runs) s += r.text;
  return s;
}

/** The last `count` UTF-16 units of the runs' text (fewer when the runs hold less). */
function tailText(runs: PdfRun[], count: number): string {
  let s = "";
  for (let k = runs.length - 1; k >= 0 && s.length < count; k--) s = runs[k].text + s;
  return s.slice(-count);
}

/** Tries to read a table starting at line `start`; answers it and the index after it. */
export function detectTable(lines: Line[], start: number): { markdown: string; end: number } | null {
  if (lines[start].cells.length < 2) return null;
  const gathered: Line[] = [lines[start]];
  let j = start + 1;
  while (j < lines.length) {
    const prev = gathered[gathered.length - 1];
    const line = lines[j];
    const dy = line.baseline - prev.baseline;
    if (dy > 2.6 * Math.max(line.size, prev.size)) break;
    if (line.cells.length >= 2) gathered.push(line);
    else if (dy < 1.5 * prev.size && lines[j + 1]?.cells.length >= 2) gathered.push(line);
    else break;
    j++;
  }
  const multi = gathered.filter((l) => l.cells.length >= 2);
  if (multi.length < 2) return null;
  const cells = multi.flatMap((l) => l.cells);
  const long = cells.filter((c) => plainText(c.runs).trim().length > 45).length;
  if (long > cells.length / 2) return null;
  const extents = cells.map((c) => [c.left, c.right]).sort((a, b) => a[0] - b[0]);
  const bands: number[][] = [];
  for (const [l, r] of extents) {
    const last = bands[bands.length - 1];
    if (last && l <= last[1] + 2) last[1] = Math.max(last[1], r);
    else bands.push([l, r]);
  }
  if (bands.length < 2 || bands.length > 12) return null;
  const bandOf = (left: number, right: number) => {
    const centre = (left + right) / 2;
    let best = 0;
    let bestDist = Infinity;
    bands.forEach(([l, r], k) => {
      const d = centre < l ? l - centre : centre > r ? centre - r : 0;
      if (d < bestDist) {
        best = k;
        bestDist = d;
      }
    });
    return best;
  };
  const rows: PdfRun[][][] = [];
  let filled = 0;
  for (const line of gathered) {
    if (line.cells.length >= 2) {
      const row: PdfRun[][] = bands.map(() => []);
      for (const c of line.cells) {
        const k = bandOf(c.left, c.right);
        if (row[k].length) row[k].push({ text: " ", bold: false, italic: false });
        row[k].push(...c.runs);
      }
      filled += row.filter((r) => r.length).length;
      rows.push(row);
    } else if (rows.length) {
      const row = rows[rows.length - 1];
      const k = bandOf(line.left, line.right);
      row[k].push({ text: " ", bold: false, italic: false }, ...line.runs);
    }
  }
  if (filled < 0.6 * rows.length * bands.length) return null;
  const markdown = pipeTable(rows.map((r) => r.map((runs) => formatRuns(runs).trim().replace(/\n/g, " "))));
  return { markdown, end: j };
}

/** Lines into blocks: text groups, and tables when detection is on. */
export function linesToBlocks(lines: Line[], tables: boolean): Block[] {
  const blocks: Block[] = [];
  let group: Line[] | null = null;
  for (let i = 0; i < lines.length; i++) {
    const line = lines[i];
    if (tables) {
      const table = detectTable(lines, i);
      if (table) {
        group = null;
        blocks.push({ kind: "table", top: line.top, markdown: table.markdown });
        i = table.end - 1;
        continue;
      }
    }
    const prev = group?.[group.length - 1];
    const text = plainText(line.runs);
    const starts =
      !prev || BULLET.test(text) || NUMBER.test(text) || line.baseline - prev.baseline > 1.75 * prev.size || Math.abs(line.size - prev.size) > 0.15 * prev.size;
    if (starts || !group) {
      group = [line];
      blocks.push({ kind: "text", top: line.top, lines: group });
    } else group.push(line);
  }
  return blocks;
}

/** A group's runs joined across lines, a hyphen at a line end removed before a lowercase word. */
function joinLines(lines: Line[]): PdfRun[] {
  const runs: PdfRun[] = [];
  for (const line of lines) {
    if (runs.length) {
      // A letter and a hyphen: at most three units at the end of the text so far.
      const so = tailText(runs, 3);
      const last = runs[runs.length - 1];
      if (last.text.endsWith("-") && /\p{L}-$/u.test(so) && /^\p{Ll}/u.test(plainText(line.runs).trimStart())) {
        last.text = last.text.slice(0, -1);
        runs.push(...line.runs.map((r, k) => ({ ...r, text: k === 0 ? r.text.trimStart() : r.text })));
        continue;
      }
      runs.push({ text: " ", bold: false, italic: false });
    }
    runs.push(...line.runs.map((r) => ({ ...r })));
  }
  return runs;
}

function dropPrefix(runs: PdfRun[], count: number): PdfRun[] {
  const out: PdfRun[] = [];
  let left = count;
  for (const r of runs) {
    if (left >= r.text.length) {
      left -= r.text.length;
      continue;
    }
    out.push({ ...r, text: r.text.slice(left) });
    left = 0;
  }
  return out;
}

function trimRuns(runs: PdfRun[]): PdfRun[] {
  const text = plainText(runs);
  const lead = text.length - text.trimStart().length;
  return dropPrefix(runs, lead);
}

export interface GroupText {
  markdown: string;
  listItem: boolean;
}

/** A text group as Markdown: a list item, a heading (when allowed) or a paragraph. */
export function groupToMarkdown(lines: Line[], bodySize: number, headings: boolean): GroupText {
  const runs = trimRuns(joinLines(lines));
  const text = plainText(runs).trim();
  const bullet = BULLET.exec(text);
  if (bullet) return { markdown: "- " + formatRuns(trimRuns(dropPrefix(runs, bullet[0].length))).trim(), listItem: true };
  const number = NUMBER.exec(text);
  if (number) return { markdown: `${Number(number[1])}. ` + formatRuns(trimRuns(dropPrefix(runs, number[0].length))).trim(), listItem: true };
  if (headings && text.length <= 120) {
    const ratio = Math.max(...lines.map((l) => l.size)) / bodySize;
    const level = ratio >= 1.6 ? 1 : ratio >= 1.3 ? 2 : ratio >= 1.12 ? 3 : 0;
    if (level) return { markdown: "#".repeat(level) + " " + escapeInline(text.replace(/\s+/g, " ")), listItem: false };
  }
  let s = formatRuns(runs).trim();
  if (/^#{1,6}\s/.test(s) || /^[>\-+]\s/.test(s) || /^=+\s*$/.test(s)) s = "\\" + s;
  else if (/^\d+[.)]\s/.test(s)) s = s.replace(/^(\d+)([.)])/, "$1\\$2");
  return { markdown: s, listItem: false };
}

/** The size carrying the most characters over the text lines, rounded; 11 when there are none. */
export function bodySizeOf(lines: Line[]): number {
  const chars = new Map<number, number>();
  for (const l of lines) {
    const size = Math.round(l.size);
    chars.set(size, (chars.get(size) ?? 0) + plainText(l.runs).replace(/\s/g, "").length);
  }
  let best = 11;
  let most = 0;
  for (const [size, count] of chars) {
    if (count > most) {
      best = size;
      most = count;
    }
  }
  return best;
}

/** A picture block's Markdown with its quoted text groups. */
function pictureMarkdown(markdown: string, quote: Line[][], bodySize: number): string {
  if (!quote.length) return markdown;
  const parts = quote.map((lines) => groupToMarkdown(lines, bodySize, false));
  let q = "";
  parts.forEach((p, k) => {
    if (k > 0) q += p.listItem && parts[k - 1].listItem ? "\n" : "\n>\n";
    q += p.markdown;
  });
  const quoted = q
    .split("\n")
    .map((l) => (l === ">" ? ">" : "> " + l))
    .join("\n");
  return markdown + "\n\n" + quoted;
}

/** A page's blocks, sorted by their top, as Markdown. */
export function pageMarkdown(blocks: Block[], bodySize: number): string {
  const sorted = [...blocks].sort((a, b) => a.top - b.top);
  let out = "";
  let prevItem = false;
  for (const b of sorted) {
    let md: string;
    let item = false;
    if (b.kind === "text") {
      const g = groupToMarkdown(b.lines, bodySize, true);
      md = g.markdown;
      item = g.listItem;
    } else if (b.kind === "table") md = b.markdown;
    else md = pictureMarkdown(b.markdown, b.quote, bodySize);
    if (!md.trim()) continue;
    if (out) out += prevItem && item ? "\n" : "\n\n";
    out += md;
    prevItem = item;
  }
  return out;
}

/** Text lines of a picture region grouped into text groups (no tables). */
export function quoteGroups(lines: Line[]): Line[][] {
  return linesToBlocks(lines, false).flatMap((b) => (b.kind === "text" ? [b.lines] : []));
}
