// The tokens of the formula language.

export type Token =
  | { t: "num"; v: number; at: number; end: number }
  | { t: "str"; v: string; at: number; end: number }
  | { t: "name"; v: string; ref: { row: number; col: number } | null; at: number; end: number }
  | { t: "op"; v: string; at: number; end: number };

const NUMBER = /(?:\d+(?:\.\d*)?|\.\d+)(?:[eE][+-]?\d+)?/y;
const NAME = /[\p{L}_$][\p{L}\p{N}_.$]*/uy;
const REFERENCE = /^\$?([A-Za-z]{1,3})\$?(\d+)$/;
const OPERATORS = ["<=", ">=", "<>", "+", "-", "*", "/", "^", "%", "&", "(", ")", ",", ";", ":", "<", ">", "="];

/** Column letters to a 0-based index: A → 0, Z → 25, AA → 26. */
export function columnIndex(letters: string): number {
  let n = 0;
  for (const ch of letters.toUpperCase()) n = n * 26 + (ch.charCodeAt(0) - 64);
  return n - 1;
}

/** A 0-based column index to its letters. */
export function columnLetters(index: number): string {
  let n = index + 1;
  let s = "";
  while (n > 0) {
    const r = (n - 1) % 26;
    s = String.fromCharCode(65 + r) + s;
    n = Math.floor((n - 1) / 26);
  }
  return s;
}

/** "B3" for row 2, column 1 (0-based). */
export function cellName(row: number, col: number): string {
  return columnLetters(col) + String(row + 1);
}

/** The cell a name refers to (0-based), or null when the name is not a reference. */
export function parseReference(name: string): { row: number; col: number } | null {
  const m = REFERENCE.exec(name);
  if (!m) return null;
  return { row: Number(m[2]) - 1, col: columnIndex(m[1]) };
}

/** The tokens of a formula's text (after its "="), or null when a character is not allowed. */
export function tokenize(src: string, offset = 0): Token[] | null {
  const out: Token[] = [];
  let i = 0;
  while (i < src.length) {
    const ch = src[i];
    if (ch === " " || ch === "\t" || /\s/.test(ch)) {
      i++;
      continue;
    }
    NUMBER.lastIndex = i;
    let m = NUMBER.exec(src);
    if (m) {
      out.push({ t: "num", v: Number(m[0]), at: offset + i, end: offset + i + m[0].length });
      i += m[0].length;
      continue;
    }
    if (ch === '"') {
      let j = i + 1;
      let v = "";
      for (;;) {
        if (j >= src.length) return null;
        if (src[j] === '"') {
          if (src[j + 1] === '"') {
            v += '"';
            j += 2;
            continue;
          }
          break;
        }
        v += src[j++];
      }
      out.push({ t: "str", v, at: offset + i, end: offset + j + 1 });
      i = j + 1;
      continue;
    }
    NAME.lastIndex = i;
    m = NAME.exec(src);
    if (m) {
      out.push({ t: "name", v: m[0].toUpperCase(), ref: parseReference(m[0]), at: offset + i, end: offset + i + m[0].length });
      i += m[0].length;
      continue;
    }
    const op = OPERATORS.find((o) => src.startsWith(o, i));
    if (!op) return null;
    out.push({ t: "op", v: op, at: offset + i, end: offset + i + op.length });
    i += op.length;
  }
  return out;
}
