// Word documents (.docx): paragraphs with their runs, headings, lists, tables and pictures,
// read from the package's main part, styles, numbering and relationships.
import { BlockList, escapeInline, escapeLineStart, formatRuns, ImportResult, pipeTable, PictureSaver, Run, savePicture, Warnings } from "./text";
import { kid, kids, type XmlElement } from "./xml";
import { openPackage, readRelationships, type Package } from "./zip";

const HIGHLIGHTS: Record<string, string> = {
  yellow: "#fef08a",
  green: "#bbf7d0",
  cyan: "#a5f3fc",
  magenta: "#f5d0fe",
  blue: "#bfdbfe",
  red: "#fecaca",
  darkBlue: "#93c5fd",
  darkCyan: "#99f6e4",
  darkGreen: "#86efac",
  darkMagenta: "#e9d5ff",
  darkRed: "#fca5a5",
  darkYellow: "#fde68a",
  darkGray: "#9ca3af",
  lightGray: "#e5e7eb",
  black: "#9ca3af",
};

interface Picture {
  rid: string;
  widthEmu: number | null;
}
interface Para {
  runs: Run[];
  pictures: Picture[];
}
interface StyleInfo {
  name: string;
  numId?: string;
  ilvl?: number;
}
interface Ctx {
  rels: Map<string, { target: string; external: boolean }>;
  styles: Map<string, StyleInfo>;
  ordered: Map<string, boolean[]>;
}

const SKIPPED = new Set(["pPr", "rPr", "del", "moveFrom", "proofErr", "bookmarkStart", "bookmarkEnd", "instrText", "delText"]);

function on(el: XmlElement | undefined): boolean {
  if (!el) return false;
  const v = (el.attrs.val ?? "").toLowerCase();
  return !["0", "false", "off", "none"].includes(v);
}

function runFormat(rPr: XmlElement | undefined, link: string | undefined): Omit<Run, "text"> {
  const f: Omit<Run, "text"> = {};
  if (link) f.link = link;
  if (!rPr) return f;
  if (on(kid(rPr, "b"))) f.bold = true;
  if (on(kid(rPr, "i"))) f.italic = true;
  const u = kid(rPr, "u");
  if (u && u.attrs.val !== "none") f.underline = true;
  if (on(kid(rPr, "strike")) || on(kid(rPr, "dstrike"))) f.strike = true;
  const color = kid(rPr, "color")?.attrs.val ?? "";
  if (/^[0-9a-fA-F]{6}$/.test(color) && color !== "000000") f.color = "#" + color.toLowerCase();
  const hl = kid(rPr, "highlight")?.attrs.val;
  if (hl && HIGHLIGHTS[hl]) f.highlight = HIGHLIGHTS[hl];
  else {
    const fill = kid(rPr, "shd")?.attrs.fill ?? "";
    if (/^[0-9a-fA-F]{6}$/.test(fill) && fill.toLowerCase() !== "ffffff") f.highlight = "#" + fill.toLowerCase();
  }
  return f;
}

/** The pictures inside a drawing, picture or object element. */
function collectPictures(el: XmlElement, out: Picture[], width: number | null): void {
  const stack: Array<{ el: XmlElement; width: number | null }> = [{ el, width }];
  const found: Picture[] = [];
  while (stack.length) {
    const { el: cur, width: w } = stack.pop()!;
    let here = w;
    const extent = kid(cur, "extent");
    if (extent && extent.attrs.cx) here = Number(extent.attrs.cx);
    if (cur.name === "AlternateContent") {
      const pick = kid(cur, "Choice") ?? kid(cur, "Fallback");
      if (pick) stack.push({ el: pick, width: here });
      continue;
    }
    if (cur.name === "blip" && cur.attrs.embed) found.push({ rid: cur.attrs.embed, widthEmu: here });
    if (cur.name === "imagedata" && cur.attrs.id) found.push({ rid: cur.attrs.id, widthEmu: here });
    const children = kids(cur);
    for (let k = children.length - 1; k >= 0; k--) stack.push({ el: children[k], width: here });
  }
  out.push(...found);
}

/** Reads the runs and pictures of a paragraph. */
function readParagraph(p: XmlElement, ctx: Ctx): Para {
  const para: Para = { runs: [], pictures: [] };
  const walk = (el: XmlElement, link: string | undefined, depth: number) => {
    for (const c of kids(el)) {
      if (SKIPPED.has(c.name)) continue;
      if (c.name === "r") readRun(c, link, para);
      else if (c.name === "hyperlink") {
        const rel = c.attrs.id ? ctx.rels.get(c.attrs.id) : undefined;
        walk(c, rel?.external ? rel.target : link, depth + 1);
      } else if (c.name === "AlternateContent") {
        const pick = kid(c, "Choice") ?? kid(c, "Fallback");
        if (pick) walk(pick, link, depth + 1);
      } else walk(c, link, depth + 1);
    }
  };
  walk(p, undefined, 0);
  return para;
}

function readRun(r: XmlElement, link: string | undefined, para: Para): void {
  const format = runFormat(kid(r, "rPr"), link);
  const push = (text: string) => para.runs.push({ ...format, text });
  const visit = (el: XmlElement) => {
    for (const c of kids(el)) {
      switch (c.name) {
        case "rPr":
        case "delText":
        case "instrText":
          break;
        case "t":
          push(c.children.filter((x): x is string => typeof x === "string").join(""));
          break;
        case "tab":
          push("\t");
          break;
        case "br":
          if (c.attrs.type !== "page") push("\n");
          break;
        case "cr":
          push("\n");
          break;
        case "noBreakHyphen":
          push("-");
          break;
        case "sym":
          push("•");
          break;
        case "drawing":
        case "pict":
        case "object":
          collectPictures(c, para.pictures, null);
          break;
        case "AlternateContent": {
          const pick = kid(c, "Choice") ?? kid(c, "Fallback");
          if (pick) visit(pick);
          break;
        }
        default:
          visit(c);
      }
    }
  };
  visit(r);
}

function splitLines(runs: Run[]): Run[][] {
  const lines: Run[][] = [[]];
  for (const run of runs) {
    const parts = run.text.split("\n");
    parts.forEach((part, i) => {
      if (i > 0) lines.push([]);
      if (part) lines[lines.length - 1].push({ ...run, text: part });
    });
  }
  return lines;
}

function plain(runs: Run[]): string {
  return runs.map((r) => r.text).join("");
}

function headingLevel(pPr: XmlElement | undefined, ctx: Ctx): number {
  const styleId = kid(pPr, "pStyle")?.attrs.val;
  if (styleId) {
    const name = ctx.styles.get(styleId)?.name ?? styleId.toLowerCase();
    const m = /^heading\s*(\d)/.exec(name);
    if (m) return Math.min(4, Math.max(1, Number(m[1])));
    if (name === "title") return 1;
    if (name === "subtitle") return 2;
  }
  const outline = kid(pPr, "outlineLvl")?.attrs.val;
  if (outline !== undefined && /^[0-3]$/.test(outline)) return Number(outline) + 1;
  return 0;
}

function numbering(pPr: XmlElement | undefined, ctx: Ctx): { numId: string; level: number } | null {
  const numPr = kid(pPr, "numPr");
  let numId = kid(numPr, "numId")?.attrs.val;
  let level = Number(kid(numPr, "ilvl")?.attrs.val ?? NaN);
  const style = ctx.styles.get(kid(pPr, "pStyle")?.attrs.val ?? "");
  if (numId === undefined && style?.numId) numId = style.numId;
  if (!Number.isFinite(level)) level = style?.ilvl ?? 0;
  if (numId === undefined || numId === "0") return null;
  return { numId, level: Math.max(0, Math.min(level, 9)) };
}

async function addPictures(pictures: Picture[], pkg: Package, ctx: Ctx, save: PictureSaver, warnings: Warnings, blocks: BlockList): Promise<void> {
  for (const pic of pictures) {
    const rel = ctx.rels.get(pic.rid);
    if (!rel || rel.external) continue;
    const bytes = await pkg.bytes(rel.target);
    if (!bytes) continue;
    const block = await savePicture(bytes, rel.target, pic.widthEmu, save, warnings);
    if (block) blocks.block(block);
  }
}

async function addParagraph(p: XmlElement, pkg: Package, ctx: Ctx, save: PictureSaver, warnings: Warnings, blocks: BlockList): Promise<void> {
  const pPr = kid(p, "pPr");
  const para = readParagraph(p, ctx);
  const text = plain(para.runs);
  if (!text.trim()) {
    if (para.pictures.length) await addPictures(para.pictures, pkg, ctx, save, warnings, blocks);
    else blocks.blank();
    return;
  }
  const level = headingLevel(pPr, ctx);
  const num = numbering(pPr, ctx);
  if (level > 0) {
    blocks.block("#".repeat(level) + " " + escapeInline(text.replace(/\s+/g, " ").trim()));
  } else if (num) {
    const ordered = ctx.ordered.get(num.numId)?.[num.level] ?? false;
    const parts = splitLines(para.runs).map((l) => formatRuns(l).trim()).filter(Boolean);
    blocks.item(parts.join("<br>"), num.level, ordered ? "1." : "-");
  } else {
    for (const line of splitLines(para.runs)) {
      const s = formatRuns(line).trimEnd();
      if (s.trim()) blocks.line(escapeLineStart(s));
      else blocks.blank();
    }
  }
  await addPictures(para.pictures, pkg, ctx, save, warnings, blocks);
}

function cellParagraphs(tc: XmlElement): XmlElement[] {
  const out: XmlElement[] = [];
  const stack = [...kids(tc)].reverse();
  while (stack.length) {
    const el = stack.pop()!;
    if (el.name === "p") out.push(el);
    else if (!SKIPPED.has(el.name) && el.name !== "tcPr") stack.push(...[...kids(el)].reverse());
  }
  return out;
}

async function addTable(tbl: XmlElement, pkg: Package, ctx: Ctx, save: PictureSaver, warnings: Warnings, blocks: BlockList): Promise<void> {
  const rows: string[][] = [];
  const pictures: Picture[] = [];
  const rowEls: XmlElement[] = [];
  const gather = (el: XmlElement) => {
    for (const c of kids(el)) {
      if (c.name === "tr") rowEls.push(c);
      else if (c.name === "sdt" || c.name === "sdtContent" || c.name === "customXml") gather(c);
    }
  };
  gather(tbl);
  for (const tr of rowEls) {
    const row: string[] = [];
    const cells: XmlElement[] = [];
    const gatherCells = (el: XmlElement) => {
      for (const c of kids(el)) {
        if (c.name === "tc") cells.push(c);
        else if (c.name === "sdt" || c.name === "sdtContent" || c.name === "customXml") gatherCells(c);
      }
    };
    gatherCells(tr);
    for (const tc of cells) {
      const tcPr = kid(tc, "tcPr");
      const span = Math.max(1, Math.min(200, Number(kid(tcPr, "gridSpan")?.attrs.val ?? 1) || 1));
      const vMerge = kid(tcPr, "vMerge");
      const continued = vMerge !== undefined && vMerge.attrs.val !== "restart";
      const texts: string[] = [];
      for (const p of cellParagraphs(tc)) {
        const para = readParagraph(p, ctx);
        pictures.push(...para.pictures);
        const s = formatRuns(para.runs.map((r) => ({ ...r, text: r.text.replace(/\n/g, " ") }))).trim();
        if (s) texts.push(s);
      }
      row.push(continued ? "" : texts.join("<br>"));
      for (let k = 1; k < span; k++) row.push("");
    }
    rows.push(row);
  }
  blocks.block(pipeTable(rows));
  await addPictures(pictures, pkg, ctx, save, warnings, blocks);
}

async function readStyles(pkg: Package): Promise<Map<string, StyleInfo>> {
  const map = new Map<string, StyleInfo>();
  const xml = await pkg.xml("word/styles.xml");
  for (const style of kids(xml ?? undefined, "style")) {
    const id = style.attrs.styleId;
    if (!id) continue;
    const info: StyleInfo = { name: (kid(style, "name")?.attrs.val ?? id).toLowerCase() };
    const numPr = kid(kid(style, "pPr"), "numPr");
    const numId = kid(numPr, "numId")?.attrs.val;
    if (numId !== undefined) {
      info.numId = numId;
      info.ilvl = Number(kid(numPr, "ilvl")?.attrs.val ?? 0) || 0;
    }
    map.set(id, info);
  }
  return map;
}

async function readNumbering(pkg: Package): Promise<Map<string, boolean[]>> {
  const map = new Map<string, boolean[]>();
  const xml = await pkg.xml("word/numbering.xml");
  if (!xml) return map;
  const abstract = new Map<string, boolean[]>();
  for (const a of kids(xml, "abstractNum")) {
    const levels: boolean[] = [];
    for (const lvl of kids(a, "lvl")) {
      const i = Number(lvl.attrs.ilvl ?? 0);
      const fmt = kid(lvl, "numFmt")?.attrs.val ?? "bullet";
      if (i >= 0 && i < 10) levels[i] = fmt !== "bullet" && fmt !== "none";
    }
    abstract.set(a.attrs.abstractNumId ?? "", levels);
  }
  for (const num of kids(xml, "num")) {
    const levels = abstract.get(kid(num, "abstractNumId")?.attrs.val ?? "");
    if (num.attrs.numId && levels) map.set(num.attrs.numId, levels);
  }
  return map;
}

/** Reads a .docx package's bytes into a body. */
export async function importDocx(data: Uint8Array, save: PictureSaver): Promise<ImportResult> {
  const pkg = await openPackage(data);
  if (!pkg.has("word/document.xml")) throw new Error("This file isn't a Word document (word/document.xml is missing).");
  const [doc, rels, styles, ordered] = await Promise.all([
    pkg.xml("word/document.xml"),
    readRelationships(pkg, "word/_rels/document.xml.rels", "word"),
    readStyles(pkg),
    readNumbering(pkg),
  ]);
  const body = kid(doc ?? undefined, "body");
  if (!body) throw new Error("This Word document has no body.");
  const ctx: Ctx = { rels, styles, ordered };
  const warnings = new Warnings();
  const blocks = new BlockList();
  const walk = async (el: XmlElement) => {
    for (const c of kids(el)) {
      if (c.name === "p") await addParagraph(c, pkg, ctx, save, warnings, blocks);
      else if (c.name === "tbl") await addTable(c, pkg, ctx, save, warnings, blocks);
      else if (c.name === "sdt") await walk(kid(c, "sdtContent") ?? c);
      else if (c.name === "customXml" || c.name === "ins" || c.name === "sdtContent") await walk(c);
      else if (c.name === "AlternateContent") {
        const pick = kid(c, "Choice") ?? kid(c, "Fallback");
        if (pick) await walk(pick);
      }
    }
  };
  await walk(body);
  return { body: blocks.toString(), warnings: warnings.all };
}
