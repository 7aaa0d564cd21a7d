// Shared pieces of every reader: decoding text files, escaping imported text so that it reads
// back as the same characters, formatted runs, pipe tables and the block list that is joined
// into the body.

/** Decodes a text file: UTF-16 by its byte-order mark, else strict UTF-8, else windows-1252. */
export function decodeText(bytes: Uint8Array): string {
  let text: string;
  if (bytes.length >= 2 && bytes[0] === 0xff && bytes[1] === 0xfe) text = new TextDecoder("utf-16le").decode(bytes.subarray(2));
  else if (bytes.length >= 2 && bytes[0] === 0xfe && bytes[1] === 0xff) text = new TextDecoder("utf-16be").decode(bytes.subarray(2));
  else {
    try {
      text = new TextDecoder("utf-8", { fatal: true }).decode(bytes);
    } catch {
      text = decodeWindows1252(bytes);
    }
  }
  return text.replace(/^\uFEFF/, "");
}

const CP1252_HIGH = "€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008DŽ\u008F\u0090‘’“”•–—˜™š›œ\u009DžŸ";

/** Windows-1252 bytes as text (done by hand: not every runtime's decoder knows the label). */
export function decodeWindows1252(bytes: Uint8Array): string {
  let out = "";
  for (let i = 0; i < bytes.length; i += 8192) {
    const chunk = bytes.subarray(i, i + 8192);
    const codes = new Array<number>(chunk.length);
    for (let j = 0; j < chunk.length; j++) {
      const b = chunk[j];
      codes[j] = b >= 0x80 && b < 0xa0 ? CP1252_HIGH.charCodeAt(b - 0x80) : b;
    }
    out += String.fromCharCode(...codes);
  }
  return out;
}

/** Escapes characters that would otherwise read as formatting. */
export function escapeInline(text: string): string {
  return text.replace(/[\\`*_[\]<>|~]/g, (c) => "\\" + c).replace(/&(?=[A-Za-z#])/g, "&amp;");
}

/** Escapes what would start a block at the beginning of a line (after leading whitespace). */
export function escapeLineStart(line: string): string {
  const m = /^(\s*)(.*)$/s.exec(line)!;
  const [, lead, rest] = m;
  if (/^#{1,6}\s/.test(rest) || /^[>]/.test(rest) || /^[-+*]\s/.test(rest)) return lead + "\\" + rest;
  // A backslash before a digit would show; before the "." or ")" it keeps the number as text.
  if (/^\d+[.)]\s/.test(rest)) return lead + rest.replace(/^(\d+)/, "$1\\");
  if (/^=+\s*$/.test(rest) || /^-{3,}\s*$/.test(rest)) return lead + "\\" + rest;
  return line;
}

/** Plain imported text as a line of the body. */
export function escapeLine(text: string): string {
  return escapeLineStart(escapeInline(text));
}

export interface Run {
  text: string;
  bold?: boolean;
  italic?: boolean;
  underline?: boolean;
  strike?: boolean;
  color?: string;
  highlight?: string;
  link?: string;
}

function sameFormat(a: Run, b: Run): boolean {
  return (
    !!a.bold === !!b.bold &&
    !!a.italic === !!b.italic &&
    !!a.underline === !!b.underline &&
    !!a.strike === !!b.strike &&
    (a.color ?? "") === (b.color ?? "") &&
    (a.highlight ?? "") === (b.highlight ?? "") &&
    (a.link ?? "") === (b.link ?? "")
  );
}

/** Merges adjacent runs of the same format, dropping empty ones. */
export function mergeRuns<R extends { text: string }>(runs: R[], same: (a: R, b: R) => boolean): R[] {
  const out: R[] = [];
  for (const run of runs) {
    if (!run.text) continue;
    const last = out[out.length - 1];
    if (last && same(last, run)) out[out.length - 1] = { ...last, text: last.text + run.text };
    else out.push({ ...run });
  }
  return out;
}

function encodeUrl(url: string): string {
  return url.replace(/[()\s]/g, (c) => "%" + c.charCodeAt(0).toString(16).toUpperCase().padStart(2, "0"));
}

/** Formatted runs as Markdown: whitespace kept outside the marks, the rest escaped and wrapped. */
export function formatRuns(runs: Run[]): string {
  let out = "";
  for (const run of mergeRuns(runs, sameFormat)) {
    const m = /^(\s*)(.*?)(\s*)$/s.exec(run.text)!;
    const [, lead, core, trail] = m;
    if (!core) {
      out += run.text;
      continue;
    }
    let s = escapeInline(core);
    if (run.color) s = `<span style="color: ${run.color}">${s}</span>`;
    if (run.highlight) s = `<mark data-color="${run.highlight}" style="background-color: ${run.highlight}; color: inherit">${s}</mark>`;
    if (run.underline) s = `<u>${s}</u>`;
    if (run.strike) s = `~~${s}~~`;
    if (run.bold && run.italic) s = `***${s}***`;
    else if (run.bold) s = `**${s}**`;
    else if (run.italic) s = `*${s}*`;
    if (run.link) s = `[${s}](${encodeUrl(run.link)})`;
    out += lead + s + trail;
  }
  return out;
}

/** Rows as a pipe table; cells are already Markdown. Empty when there are no rows. */
export function pipeTable(rows: string[][]): string {
  const width = Math.max(0, ...rows.map((r) => r.length));
  if (rows.length === 0 || width === 0) return "";
  const line = (cells: string[]) => "| " + cells.map((c) => c.trim() || " ").join(" | ") + " |";
  const out = rows.map((r) => line([...r, ...new Array<string>(width - r.length).fill("")]));
  out.splice(1, 0, line(new Array<string>(width).fill("---")));
  return out.join("\n");
}

/** A cell's plain text from a delimited or plain source, as Markdown. */
export function plainCell(text: string): string {
  return escapeInline(text.trim()).replace(/\r\n|\r|\n/g, "<br>");
}

type Block = { kind: "line"; text: string } | { kind: "item"; text: string; level: number; marker: string } | { kind: "block"; text: string } | { kind: "blank" };

/** The blocks of an imported body, joined by `toString` with the separations of the body. */
export class BlockList {
  private blocks: Block[] = [];

  line(text: string): void {
    this.blocks.push({ kind: "line", text });
  }
  block(text: string): void {
    if (text) this.blocks.push({ kind: "block", text });
  }
  blank(): void {
    this.blocks.push({ kind: "blank" });
  }
  item(text: string, level: number, marker: string): void {
    const prev = this.blocks[this.blocks.length - 1];
    const max = prev?.kind === "item" ? prev.level + 1 : 0;
    const at = Math.max(0, Math.min(level, max));
    if (prev?.kind === "item" && prev.level === 0 && at === 0 && prev.marker !== marker) this.blank();
    this.blocks.push({ kind: "item", text, level: at, marker });
  }
  get isEmpty(): boolean {
    return !this.blocks.some((b) => b.kind !== "blank");
  }

  toString(): string {
    let out = "";
    let prev: Block | null = null;
    let gap = false;
    for (const b of this.blocks) {
      if (b.kind === "blank") {
        gap = true;
        continue;
      }
      const text = b.kind === "item" ? "    ".repeat(b.level) + b.marker + " " + b.text : b.text;
      if (prev) {
        const tight = !gap && ((prev.kind === "line" && b.kind === "line") || (prev.kind === "item" && b.kind === "item"));
        out += tight ? "\n" : "\n\n";
      }
      out += text;
      prev = b;
      gap = false;
    }
    return out;
  }
}

/** Warnings without duplicates, in first-seen order. */
export class Warnings {
  private list: string[] = [];
  add(text: string): void {
    if (!this.list.includes(text)) this.list.push(text);
  }
  get all(): string[] {
    return [...this.list];
  }
}

export interface ImportResult {
  body: string;
  warnings: string[];
}

/** Stores a picture's bytes with an extension and answers its stored path. */
export type PictureSaver = (bytes: Uint8Array, ext: string) => Promise<string>;

const PICTURE_EXTENSIONS = ["png", "jpg", "jpeg", "gif", "bmp", "webp", "svg"];

/** Saves a picture found in a document and answers its block, or null with a warning when its format can't be shown. */
export async function savePicture(bytes: Uint8Array, name: string, widthEmu: number | null, save: PictureSaver, warnings: Warnings): Promise<string | null> {
  const dot = name.lastIndexOf(".");
  const ext = dot < 0 || dot === name.length - 1 ? "" : name.slice(dot + 1).toLowerCase();
  if (!PICTURE_EXTENSIONS.includes(ext)) {
    warnings.add(`An image in a format the app can't show (.${ext || "?"}) was skipped.`);
    return null;
  }
  const path = await save(bytes, ext === "jpeg" ? "jpg" : ext);
  if (widthEmu !== null && Number.isFinite(widthEmu) && widthEmu > 0) {
    const px = Math.min(4000, Math.max(40, Math.round(widthEmu / 9525)));
    return `![](${path} "${px}")`;
  }
  return `![](${path})`;
}
