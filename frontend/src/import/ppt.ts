// PowerPoint 97–2003 presentations (.ppt): slide text from the records of the document stream.
import { openCompound } from "./ole";
import { BlockList, decodeWindows1252, escapeInline, ImportResult } from "./text";

const WARNING = "Older .ppt files come in as slide text only (no images or layout).";
/** Records nested deeper than this are not entered (a damaged or hostile file). */
export const MAX_RECORD_DEPTH = 64;

interface Entry {
  title: string;
  lines: string[];
}

/** The slide entries of a PowerPoint document stream. */
export function readSlides(doc: Uint8Array): Entry[] {
  const entries: Entry[] = [];
  let textType = -1;
  let inList = false;
  const current = (): Entry => {
    if (!entries.length) entries.push({ title: "", lines: [] });
    return entries[entries.length - 1];
  };
  const addText = (text: string) => {
    const entry = current();
    const paras = text.replace(/\u000B/g, "\r").split(/\r\n|\r|\n/);
    if ((textType === 0 || textType === 6) && !entry.title) {
      entry.title = text.replace(/[\s\u000B]+/g, " ").trim();
      return;
    }
    for (const p of paras) if (p.trim() && !entry.lines.includes(p.trim())) entry.lines.push(p.trim());
  };
  const walk = (start: number, end: number, depth: number) => {
    let at = start;
    while (at + 8 <= end) {
      const verInst = doc[at] | (doc[at + 1] << 8);
      const type = doc[at + 2] | (doc[at + 3] << 8);
      const len = (doc[at + 4] | (doc[at + 5] << 8) | (doc[at + 6] << 16)) + doc[at + 7] * 0x1000000;
      const body = at + 8;
      const stop = Math.min(end, body + len);
      const container = (verInst & 0x0f) === 0x0f;
      const instance = verInst >> 4;
      if (container) {
        if (depth < MAX_RECORD_DEPTH) {
          if (type === 4080) {
            if (instance === 0) {
              inList = true;
              walk(body, stop, depth + 1);
              inList = false;
            }
          } else if (type === 1006) {
            entries.push({ title: "", lines: [] });
            walk(body, stop, depth + 1);
          } else if (type !== 1016 && type !== 1008 && type !== 4040) walk(body, stop, depth + 1);
        }
      } else if (type === 1011 && inList) entries.push({ title: "", lines: [] });
      else if (type === 3999 && len >= 4) textType = doc[body] | (doc[body + 1] << 8);
      else if (type === 4000) addText(new TextDecoder("utf-16le").decode(doc.subarray(body, stop)));
      else if (type === 4008) addText(decodeWindows1252(doc.subarray(body, stop)));
      if (len === 0 && !container) {
        at = body;
        continue;
      }
      at = body + len;
    }
  };
  walk(0, doc.length, 0);
  return entries;
}

/** Reads a PowerPoint binary presentation's bytes into a body. */
export function importPowerPointBinary(data: Uint8Array): ImportResult {
  const cfb = openCompound(data);
  const doc = cfb.stream("PowerPoint Document");
  if (!doc) throw new Error("This file isn't a PowerPoint presentation.");
  const kept = readSlides(doc).filter((e) => e.title || e.lines.some((l) => l.trim()));
  const slides = kept.map((e, k) => {
    const blocks = new BlockList();
    for (const line of e.lines) blocks.item(escapeInline(line), 0, "-");
    const heading = "## " + (e.title ? escapeInline(e.title) : `Slide ${k + 1}`);
    const body = blocks.toString();
    return body ? `${heading}\n\n${body}` : heading;
  });
  return { body: slides.join("\n\n---\n\n"), warnings: [WARNING] };
}
