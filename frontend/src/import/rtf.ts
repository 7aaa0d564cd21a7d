// RTF (what some programs save under a .doc name) as plain text: destinations that hold no
// body text are skipped, escapes and Unicode characters decoded.
import { decodeWindows1252 } from "./text";

const SKIP = new Set([
  "fonttbl", "colortbl", "stylesheet", "info", "pict", "object", "header", "footer", "footnote", "listtable",
  "listoverridetable", "rsidtbl", "themedata", "colorschememapping", "latentstyles", "datastore", "xmlnstbl", "generator",
]);

/** The text of an RTF file. */
export function rtfToText(bytes: Uint8Array): string {
  const src = decodeWindows1252(bytes);
  let out = "";
  let i = 0;
  const n = src.length;
  // Depth at which a skipped group started; -1 when not skipping.
  let depth = 0;
  let skipFrom = -1;
  while (i < n) {
    const c = src[i];
    if (c === "{") {
      depth++;
      i++;
      if (skipFrom < 0) {
        if (src.startsWith("\\*", i)) skipFrom = depth;
        else {
          const m = /^\\([a-z]+)/.exec(src.slice(i, i + 40));
          if (m && SKIP.has(m[1])) skipFrom = depth;
        }
      }
      continue;
    }
    if (c === "}") {
      if (skipFrom === depth) skipFrom = -1;
      depth--;
      i++;
      continue;
    }
    const skipping = skipFrom >= 0;
    if (c === "\\") {
      const next = src[i + 1];
      if (next === "'") {
        const code = parseInt(src.slice(i + 2, i + 4), 16);
        if (!skipping && Number.isFinite(code)) out += decodeWindows1252(new Uint8Array([code]));
        i += 4;
        continue;
      }
      if (next === "~") {
        if (!skipping) out += " ";
        i += 2;
        continue;
      }
      if (next === "\\" || next === "{" || next === "}") {
        if (!skipping) out += next;
        i += 2;
        continue;
      }
      const m = /^\\([a-zA-Z]+)(-?\d+)? ?/.exec(src.slice(i, i + 48));
      if (!m) {
        i += 2;
        continue;
      }
      i += m[0].length;
      if (skipping) continue;
      const word = m[1];
      if (word === "par" || word === "line" || word === "row") out += "\n";
      else if (word === "tab" || word === "cell") out += "\t";
      else if (word === "u" && m[2] !== undefined) {
        let code = Number(m[2]);
        if (code < 0) code += 65536;
        out += String.fromCharCode(code);
        if (src[i] === "?") i++;
      }
      continue;
    }
    if (c !== "\r" && c !== "\n" && !skipping) out += c;
    i++;
  }
  return out;
}
