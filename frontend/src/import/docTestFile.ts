// Builds small Word binary documents for tests: a File Information Block, a piece table and
// the text, packed into a compound file.
import * as CFB from "cfb";

export interface Piece {
  text: string;
  /** Single-byte windows-1252 text instead of UTF-16. */
  compressed?: boolean;
}

export function wordBinary(pieces: Piece[], options: { ident?: number; flags?: number; tableName?: string | null; fcOverride?: number } = {}): Uint8Array {
  const fibSize = 32 + 2 + 14 * 2 + 2 + 22 * 4 + 2 + 93 * 8;
  const textStart = 2048;
  const chunks: Uint8Array[] = [];
  let at = textStart;
  const fcs: number[] = [];
  for (const p of pieces) {
    if (p.compressed) {
      fcs.push(((at * 2) | 0x40000000) >>> 0);
      const bytes = Uint8Array.from([...p.text].map((c) => c.charCodeAt(0) & 0xff));
      chunks.push(bytes);
      at += bytes.length;
    } else {
      fcs.push(at);
      const bytes = new Uint8Array(p.text.length * 2);
      for (let i = 0; i < p.text.length; i++) {
        bytes[i * 2] = p.text.charCodeAt(i) & 0xff;
        bytes[i * 2 + 1] = p.text.charCodeAt(i) >> 8;
      }
      chunks.push(bytes);
      at += bytes.length;
    }
  }
  const word = new Uint8Array(Math.max(at, fibSize));
  const view = new DataView(word.buffer);
  view.setUint16(0, options.ident ?? 0xa5ec, true);
  view.setUint16(10, (options.flags ?? 0) | 0x0200, true);
  view.setUint16(32, 14, true);
  let off = 34 + 28;
  view.setUint16(off, 22, true);
  const total = pieces.reduce((s, p) => s + p.text.length, 0);
  view.setUint32(off + 2 + 3 * 4, total, true);
  off += 2 + 22 * 4;
  view.setUint16(off, 93, true);
  const pairs = off + 2;
  let cursor = textStart;
  for (const c of chunks) {
    word.set(c, cursor);
    cursor += c.length;
  }
  // Piece table: a property entry to skip, then the pieces.
  const n = pieces.length;
  const lcb = 4 * (n + 1) + 8 * n;
  const table = new Uint8Array(4 + 5 + lcb);
  const tv = new DataView(table.buffer);
  table[0] = 1;
  tv.setUint16(1, 1, true);
  table[3] = 0;
  table[4] = 2;
  tv.setUint32(5, lcb, true);
  let cp = 0;
  pieces.forEach((p, k) => {
    tv.setUint32(9 + k * 4, cp, true);
    cp += p.text.length;
    tv.setUint32(9 + 4 * (n + 1) + k * 8 + 2, options.fcOverride ?? fcs[k], true);
  });
  tv.setUint32(9 + n * 4, cp, true);
  view.setUint32(pairs + 33 * 8, 0, true);
  view.setUint32(pairs + 33 * 8 + 4, table.length, true);
  const cfb = CFB.utils.cfb_new();
  CFB.utils.cfb_add(cfb, "/WordDocument", word);
  if (options.tableName !== null) CFB.utils.cfb_add(cfb, "/" + (options.tableName ?? "1Table"), table);
  return new Uint8Array(CFB.write(cfb, { type: "array" }) as number[]);
}
