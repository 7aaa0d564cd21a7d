// PDF import: the editable path rebuilds each page's text, tables and pictures (scanned pages
// through the recogniser); the picture path saves one rendered picture per page.
import type { PDFDocumentProxy, PDFPageProxy } from "pdfjs-dist";
import type { PictureSaver } from "../text";
import { Warnings } from "../text";
import { createSurface, cut, encodePng, release, type Surface } from "./canvas";
import { bodySizeOf, fragmentsToLines, linesToBlocks, pageMarkdown, quoteGroups, type Block, type Fragment, type Line } from "./layout";
import { withPdfWorker, type PdfJsModule } from "./pdfjs";
import { isPartial, looksLikeText, pictureKey, pictureRegions, type Box } from "./regions";

export interface RecognizedLine {
  text: string;
  x: number;
  y: number;
  width: number;
  height: number;
}
/** Reads text from PNG bytes; boxes in pixels of that image. */
export type Recognizer = (png: Uint8Array) => Promise<RecognizedLine[]>;
export type Progress = (page: number, total: number) => void;

export interface PdfEditableResult {
  body: string;
  pages: number;
  ocrPages: number;
  warnings: string[];
}
export interface PdfPagesResult {
  body: string;
  pages: number;
}

const SCALE = 2;
const MAX_OCR_REGIONS = 40;

type PdfWorker = Parameters<Parameters<typeof withPdfWorker>[0]>[1];

async function openDocument(pdfjs: PdfJsModule, worker: PdfWorker, bytes: Uint8Array): Promise<PDFDocumentProxy> {
  const task = pdfjs.getDocument({ data: bytes.slice(), worker, isEvalSupported: false, stopAtErrors: false });
  try {
    return await task.promise;
  } catch (e) {
    await task.destroy().catch(() => {});
    throw e instanceof Error ? new Error(e.message) : new Error(String(e));
  }
}

async function renderPage(page: PDFPageProxy): Promise<Surface> {
  const viewport = page.getViewport({ scale: SCALE });
  const surface = createSurface(viewport.width, viewport.height);
  await page.render({ canvas: surface.canvas as HTMLCanvasElement, canvasContext: surface.context as CanvasRenderingContext2D, viewport }).promise;
  return surface;
}

/** Every page rendered at twice its size and saved as one picture. */
export function renderPdfPages(bytes: Uint8Array, save: PictureSaver, progress?: Progress): Promise<PdfPagesResult> {
  return withPdfWorker((pdfjs, worker) => renderPages(pdfjs, worker, bytes, save, progress));
}

async function renderPages(pdfjs: PdfJsModule, worker: PdfWorker, bytes: Uint8Array, save: PictureSaver, progress?: Progress): Promise<PdfPagesResult> {
  const doc = await openDocument(pdfjs, worker, bytes);
  try {
    const parts: string[] = [];
    for (let n = 1; n <= doc.numPages; n++) {
      progress?.(n, doc.numPages);
      const page = await doc.getPage(n);
      try {
        const surface = await renderPage(page);
        try {
          parts.push(`![](${await save(await encodePng(surface), "png")})`);
        } finally {
          release(surface);
        }
      } finally {
        page.cleanup();
      }
    }
    return { body: parts.join("\n\n"), pages: doc.numPages };
  } finally {
    await doc.destroy();
  }
}

type Matrix = number[];
type PdfOperators = Awaited<ReturnType<PDFPageProxy["getOperatorList"]>>;
type PdfText = Awaited<ReturnType<PDFPageProxy["getTextContent"]>>;
const multiply = (m: Matrix, n: Matrix): Matrix => [
  m[0] * n[0] + m[2] * n[1],
  m[1] * n[0] + m[3] * n[1],
  m[0] * n[2] + m[2] * n[3],
  m[1] * n[2] + m[3] * n[3],
  m[0] * n[4] + m[2] * n[5] + m[4],
  m[1] * n[4] + m[3] * n[5] + m[5],
];

/** Boxes (page coordinates) of the images a page paints. */
function imageBoxes(pdfjs: PdfJsModule, ops: PdfOperators, viewportTransform: Matrix): Box[] {
  const OPS = pdfjs.OPS;
  const boxes: Box[] = [];
  const stack: Matrix[] = [];
  let ctm: Matrix = [1, 0, 0, 1, 0, 0];
  const unitSquare = (m: Matrix) => {
    const full = multiply(viewportTransform, m);
    const pts = [
      [0, 0],
      [1, 0],
      [0, 1],
      [1, 1],
    ].map(([x, y]) => [full[0] * x + full[2] * y + full[4], full[1] * x + full[3] * y + full[5]]);
    const xs = pts.map((p) => p[0]);
    const ys = pts.map((p) => p[1]);
    boxes.push({ x0: Math.min(...xs), y0: Math.min(...ys), x1: Math.max(...xs), y1: Math.max(...ys) });
  };
  for (let i = 0; i < ops.fnArray.length; i++) {
    const fn = ops.fnArray[i];
    const args = ops.argsArray[i] as unknown[];
    switch (fn) {
      case OPS.save:
        stack.push(ctm);
        break;
      case OPS.restore:
        ctm = stack.pop() ?? ctm;
        break;
      case OPS.transform:
        ctm = multiply(ctm, args as number[]);
        break;
      case OPS.paintFormXObjectBegin:
        stack.push(ctm);
        if (Array.isArray(args?.[0]) && (args[0] as number[]).length === 6) ctm = multiply(ctm, args[0] as number[]);
        break;
      case OPS.paintFormXObjectEnd:
        ctm = stack.pop() ?? ctm;
        break;
      case OPS.paintImageXObject:
      case OPS.paintInlineImageXObject:
      case OPS.paintImageMaskXObject:
      case OPS.paintSolidColorImageMask:
        unitSquare(ctm);
        break;
      case OPS.paintImageXObjectRepeat:
      case OPS.paintImageMaskXObjectRepeat: {
        const [, sx, sy, positions] = fn === OPS.paintImageXObjectRepeat ? (args as [unknown, number, number, number[]]) : [null, args[1] as number, args[2] as number, args[3] as number[]];
        for (let k = 0; positions && k + 1 < positions.length; k += 2) unitSquare(multiply(ctm, [sx, 0, 0, sy, positions[k], positions[k + 1]]));
        break;
      }
      case OPS.paintInlineImageXObjectGroup:
      case OPS.paintImageMaskXObjectGroup: {
        const list = (fn === OPS.paintInlineImageXObjectGroup ? args[1] : args[0]) as Array<{ transform?: number[] }> | undefined;
        for (const item of list ?? []) if (item?.transform) unitSquare(multiply(ctm, item.transform));
        break;
      }
    }
  }
  return boxes;
}

const BOLD = /bold|black|heavy|semibold|demi/i;
const ITALIC = /italic|oblique/i;

function pageFragments(pdfjs: PdfJsModule, page: PDFPageProxy, content: PdfText, viewportTransform: Matrix): Fragment[] {
  const fragments: Fragment[] = [];
  const fontNames = new Map<string, string>();
  const fontName = (id: string) => {
    if (!fontNames.has(id)) {
      let name = "";
      try {
        const font = page.commonObjs.has(id) ? (page.commonObjs.get(id) as { name?: string } | null) : null;
        name = font?.name ?? "";
      } catch {
        name = "";
      }
      fontNames.set(id, name + " " + (content.styles[id]?.fontFamily ?? ""));
    }
    return fontNames.get(id)!;
  };
  for (const item of content.items) {
    if (!("str" in item) || !item.str) continue;
    const t = pdfjs.Util.transform(viewportTransform, item.transform) as number[];
    const size = Math.hypot(item.transform[2], item.transform[3]) || item.height || 10;
    const name = fontName(item.fontName);
    fragments.push({ text: item.str, x: t[4], width: item.width, baseline: t[5], size, bold: BOLD.test(name), italic: ITALIC.test(name) });
  }
  return fragments;
}

/** True when the fragments hold at least `count` characters other than white space. */
function hasVisibleText(fragments: Fragment[], count: number): boolean {
  let seen = 0;
  for (const f of fragments) if ((seen += f.text.replace(/\s/g, "").length) >= count) return true;
  return false;
}

interface PageResult {
  blocks: Block[];
  textLines: Line[];
}

/** Reads a PDF into an editable body: text rebuilt, pictures cut out, scans read by the recogniser. */
export function importPdfEditable(bytes: Uint8Array, save: PictureSaver, recognize: Recognizer | null, progress?: Progress): Promise<PdfEditableResult> {
  return withPdfWorker((pdfjs, worker) => importEditable(pdfjs, worker, bytes, save, recognize, progress));
}

interface PageRead {
  page: PDFPageProxy;
  boxes: Box[];
  fragments: Fragment[];
}

/** A page with its image boxes and text fragments; both asked of the worker at once, fonts named once the operators are in. */
async function readPage(pdfjs: PdfJsModule, doc: PDFDocumentProxy, n: number): Promise<PageRead> {
  const page = await doc.getPage(n);
  try {
    const vt = page.getViewport({ scale: 1 }).transform as Matrix;
    const ops = page.getOperatorList();
    const text = page.getTextContent();
    text.catch(() => {});
    const boxes = imageBoxes(pdfjs, await ops, vt);
    return { page, boxes, fragments: pageFragments(pdfjs, page, await text, vt) };
  } catch (e) {
    page.cleanup();
    throw e;
  }
}

async function importEditable(
  pdfjs: PdfJsModule,
  worker: PdfWorker,
  bytes: Uint8Array,
  save: PictureSaver,
  recognize: Recognizer | null,
  progress?: Progress,
): Promise<PdfEditableResult> {
  const doc = await openDocument(pdfjs, worker, bytes);
  const warnings = new Warnings();
  let ocr: Recognizer | null = recognize;
  let ocrPages = 0;
  let regionsRecognized = 0;
  const seen = new Set<string>();
  const pages: PageResult[] = [];
  try {
    let ahead: Promise<PageRead> | null = null;
    for (let n = 1; n <= doc.numPages; n++) {
      progress?.(n, doc.numPages);
      const { page, boxes, fragments }: PageRead = await (ahead ?? readPage(pdfjs, doc, n));
      // The worker reads the next page while this one is laid out.
      ahead = n < doc.numPages ? readPage(pdfjs, doc, n + 1) : null;
      ahead?.catch(() => {});
      try {
        const viewport = page.getViewport({ scale: 1 });
        const scanned = !hasVisibleText(fragments, 10);
        const regions = pictureRegions(boxes, viewport.width, viewport.height, scanned);
        let lines: Line[] = [];
        let surface: Surface | null = null;
        if (regions.length || (scanned && ocr && boxes.length)) surface = await renderPage(page);
        try {
          const blocks: Block[] = [];
          if (!scanned) lines = fragmentsToLines(fragments);
          else if (ocr && surface && boxes.length) {
            // A page with no painted image is blank, not a scan: nothing to recognise.
            try {
              const found = await ocr(await encodePng(surface));
              lines = found.filter((l) => l.text.trim()).map((l) => recognizedLine(l, SCALE));
              if (lines.length) ocrPages++;
            } catch (e) {
              ocr = null;
              warnings.add("Scanned pages couldn't be read: " + (e instanceof Error ? e.message : String(e)));
            }
          }
          if (scanned && !lines.length) {
            if (boxes.length) {
              const whole = surface ?? (await renderPage(page));
              try {
                blocks.push({ kind: "picture", top: 0, markdown: `![](${await save(await encodePng(whole), "png")})`, quote: [] });
              } finally {
                if (!surface) release(whole);
              }
            }
            pages.push({ blocks, textLines: [] });
            continue;
          }
          const partial = regions.filter((r) => isPartial(r, viewport.width, viewport.height));
          const inside = partial.map(() => [] as Line[]);
          const textLines: Line[] = [];
          for (const line of lines) {
            const cx = (line.left + line.right) / 2;
            const cy = (line.top + line.baseline) / 2;
            const k = partial.findIndex((r) => cx >= r.x0 && cx <= r.x1 && cy >= r.y0 && cy <= r.y1);
            if (k >= 0) inside[k].push(line);
            else textLines.push(line);
          }
          blocks.push(...linesToBlocks(textLines, true));
          for (const region of regions) {
            if (!surface) break;
            const index = partial.indexOf(region);
            const collected = index >= 0 ? inside[index] : [];
            const piece = cut(surface, region.x0 * SCALE, region.y0 * SCALE, region.x1 * SCALE, region.y1 * SCALE);
            let png: Uint8Array;
            try {
              png = await encodePng(piece);
            } finally {
              release(piece);
            }
            const key = pictureKey(png);
            if (seen.has(key)) {
              blocks.push(...quoteGroups(collected).map((g) => ({ kind: "text" as const, top: g[0].top, lines: g })));
              continue;
            }
            seen.add(key);
            let quoteLines = collected;
            const shorter = Math.min(region.x1 - region.x0, region.y1 - region.y0);
            if (!collected.length && ocr && shorter >= 60 && regionsRecognized < MAX_OCR_REGIONS) {
              regionsRecognized++;
              try {
                const found = await ocr(png);
                const text = found.map((l) => l.text).join(" ");
                if (looksLikeText(text)) {
                  quoteLines = found.filter((l) => l.text.trim()).map((l) => {
                    const line = recognizedLine(l, SCALE);
                    return { ...line, left: line.left + region.x0, right: line.right + region.x0, top: line.top + region.y0, baseline: line.baseline + region.y0 };
                  });
                }
              } catch {
                ocr = null;
              }
            }
            const width = Math.min(4000, Math.max(40, Math.round(((region.x1 - region.x0) * 96) / 72)));
            const path = await save(png, "png");
            blocks.push({ kind: "picture", top: region.y0, markdown: `![](${path} "${width}")`, quote: quoteGroups(quoteLines) });
          }
          pages.push({ blocks, textLines });
        } finally {
          if (surface) release(surface);
        }
      } finally {
        page.cleanup();
      }
    }
  } finally {
    await doc.destroy();
  }
  const bodySize = bodySizeOf(pages.flatMap((p) => p.textLines));
  const body = pages
    .map((p) => pageMarkdown(p.blocks, bodySize))
    .filter((s) => s.trim())
    .join("\n\n---\n\n");
  if (!body.trim()) warnings.add("No text or images could be read from this PDF.");
  return { body, pages: pages.length, ocrPages, warnings: warnings.all };
}

function recognizedLine(l: RecognizedLine, scale: number): Line {
  const left = l.x / scale;
  const top = l.y / scale;
  const height = l.height / scale;
  const run = { text: l.text, bold: false, italic: false };
  return { left, right: left + l.width / scale, top, baseline: top + height, size: height, runs: [run], cells: [] };
}
