// Word 97–2003 documents (.doc): the main text found through the File Information Block and
// the piece table, field codes dropped, paragraphs and table rows rebuilt.
import { openCompound } from "./ole";
import { BlockList, decodeWindows1252, escapeLine, ImportResult, pipeTable, plainCell } from "./text";

const WARNING = "Older .doc files come in as text and tables only (no formatting or images).";
const NOT_FOUND = "This .doc file's text couldn't be located.";
/** The most characters read from a document's text (a count past this is a damaged file). */
export const MAX_DOC_CHARS = 64 * 1024 * 1024;

function u16(b: Uint8Array, at: number): number {
  if (at + 2 > b.length) throw new Error(NOT_FOUND);
  return b[at] | (b[at + 1] << 8);
}
function u32(b: Uint8Array, at: number): number {
  if (at + 4 > b.length) throw new Error(NOT_FOUND);
  return (b[at] | (b[at + 1] << 8) | (b[at + 2] << 16)) + b[at + 3] * 0x1000000;
}

/** The main text of a Word binary document. */
export function readWordText(word: Uint8Array, table: (name: string) => Uint8Array | null): string {
  if (word.length < 34 || u16(word, 0) !== 0xa5ec) throw new Error("This .doc file is in a format older than Word 97, which can't be imported.");
  const flags = u16(word, 10);
  if (flags & 0x0100) throw new Error("This .doc file is password-protected.");
  const tableStream = table(flags & 0x0200 ? "1Table" : "0Table");
  if (!tableStream) throw new Error("This .doc file is damaged (its table stream is missing).");
  let at = 32;
  const csw = u16(word, at);
  at += 2 + csw * 2;
  const cslw = u16(word, at);
  at += 2;
  const ccpText = u32(word, at + 3 * 4);
  at += cslw * 4;
  const cbRgFcLcb = u16(word, at);
  at += 2;
  if (cbRgFcLcb <= 33) throw new Error(NOT_FOUND);
  const fcClx = u32(word, at + 33 * 8);
  const lcbClx = u32(word, at + 33 * 8 + 4);
  const clx = tableStream.subarray(fcClx, Math.min(tableStream.length, fcClx + lcbClx));
  let p = 0;
  while (p < clx.length && clx[p] === 1) p += 3 + u16(clx, p + 1);
  if (clx[p] !== 2) throw new Error(NOT_FOUND);
  const lcb = u32(clx, p + 1);
  p += 5;
  const count = Math.floor((lcb - 4) / 12);
  if (count <= 0 || p + lcb > clx.length) throw new Error(NOT_FOUND);
  const limit = Math.min(ccpText, MAX_DOC_CHARS);
  let text = "";
  for (let k = 0; k < count && text.length < limit; k++) {
    const start = u32(clx, p + k * 4);
    const end = u32(clx, p + (k + 1) * 4);
    const desc = p + (count + 1) * 4 + k * 8;
    const fc = u32(clx, desc + 2);
    const chars = Math.max(0, Math.min(end - start, limit - text.length));
    if (fc & 0x40000000) {
      const off = (fc & 0x3fffffff) / 2;
      if (off + chars > word.length) throw new Error(NOT_FOUND);
      text += decodeWindows1252(word.subarray(off, off + chars));
    } else {
      if (fc + chars * 2 > word.length) throw new Error(NOT_FOUND);
      text += new TextDecoder("utf-16le").decode(word.subarray(fc, fc + chars * 2));
    }
  }
  return text.slice(0, limit);
}

/** Field codes dropped (results kept) and control characters turned into text. */
export function cleanWordText(text: string): string {
  let out = "";
  // Per open field: true while in its code part.
  const fields: boolean[] = [];
  for (const ch of text) {
    if (ch === "\u0013") {
      fields.push(true);
      continue;
    }
    if (ch === "\u0014") {
      if (fields.length) fields[fields.length - 1] = false;
      continue;
    }
    if (ch === "\u0015") {
      fields.pop();
      continue;
    }
    if (fields.some((inCode) => inCode)) continue;
    out += ch;
  }
  return out
    .replace(/[\u0001-\u0005\u0008\u001F]/g, "")
    .replace(/\u001E/g, "-")
    .replace(/\u000B/g, "\n")
    .replace(/\u000C/g, "\r");
}

/** Paragraphs and table rows into the body. */
export function wordTextToBody(text: string): string {
  const blocks = new BlockList();
  let rows: string[][] = [];
  let row: string[] = [];
  let cell = "";
  let columns = 0;
  let lastWasCell = false;
  let inRow = false;
  const flushTable = () => {
    if (rows.length) blocks.block(pipeTable(rows.map((r) => r.map(plainCell))));
    rows = [];
    columns = 0;
  };
  const endRow = () => {
    rows.push(row);
    if (!columns) columns = row.length;
    row = [];
    inRow = false;
  };
  let para = "";
  const chars = [...text];
  for (let i = 0; i < chars.length; i++) {
    const ch = chars[i];
    if (ch === "\u0007") {
      if (lastWasCell && cell === "" && (!columns || row.length >= columns)) {
        endRow();
        lastWasCell = false;
        continue;
      }
      row.push(cell + para);
      cell = "";
      para = "";
      inRow = true;
      lastWasCell = true;
      continue;
    }
    lastWasCell = false;
    if (ch === "\r") {
      if (inRow || cell || (rows.length && nextParagraphHasCell(chars, i + 1))) {
        cell += para + "\n";
        para = "";
        continue;
      }
      if (rows.length) flushTable();
      addLine(blocks, para);
      para = "";
      continue;
    }
    para += ch;
  }
  if (row.length) endRow();
  if (rows.length && !para) flushTable();
  else {
    flushTable();
    if (para) addLine(blocks, para);
  }
  return blocks.toString();
}

/** True when the paragraph starting at `from` ends in a cell mark (the row goes on). */
function nextParagraphHasCell(chars: string[], from: number): boolean {
  for (let i = from; i < chars.length; i++) {
    if (chars[i] === "\u0007") return true;
    if (chars[i] === "\r") return false;
  }
  return false;
}

function addLine(blocks: BlockList, para: string): void {
  for (const line of para.split("\n")) {
    if (line.trim()) blocks.line(escapeLine(line.trimEnd()));
    else blocks.blank();
  }
}

/** Reads a Word binary document's bytes into a body. */
export function importWordBinary(data: Uint8Array): ImportResult {
  const cfb = openCompound(data);
  const word = cfb.stream("WordDocument");
  if (!word) throw new Error("This file isn't a Word document.");
  const text = cleanWordText(readWordText(word, (name) => cfb.stream(name)));
  return { body: wordTextToBody(text), warnings: [WARNING] };
}
