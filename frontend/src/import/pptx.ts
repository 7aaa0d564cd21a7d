// PowerPoint presentations (.pptx): each slide's title, text, pictures and tables, shapes in
// reading order (top, then left).
import { BlockList, escapeInline, escapeLineStart, formatRuns, ImportResult, pipeTable, PictureSaver, Run, savePicture, Warnings } from "./text";
import { descendants, kid, kids, textOf, type XmlElement } from "./xml";
import { openPackage, readRelationships } from "./zip";

const NOT_LISTS = new Set(["title", "subTitle", "ctrTitle", "dt", "ftr", "sldNum"]);

function offset(shape: XmlElement): [number, number] {
  const off = descendants(shape, "off")[0];
  return [Number(off?.attrs.y ?? 0) || 0, Number(off?.attrs.x ?? 0) || 0];
}

function shapesOf(tree: XmlElement): XmlElement[] {
  const out: XmlElement[] = [];
  for (const c of kids(tree)) {
    if (c.name === "grpSp") out.push(...shapesOf(c));
    else if (c.name === "sp" || c.name === "pic" || c.name === "graphicFrame") out.push(c);
    else if (c.name === "AlternateContent") {
      const pick = kid(c, "Choice") ?? kid(c, "Fallback");
      if (pick) out.push(...shapesOf(pick));
    }
  }
  return out;
}

function paragraphRuns(p: XmlElement, breaksAsSpaces: boolean): Run[] {
  const runs: Run[] = [];
  for (const c of kids(p)) {
    if (c.name === "r" || c.name === "fld") {
      const rPr = kid(c, "rPr");
      const run: Run = { text: textOf(kid(c, "t") ?? c, "t") };
      if (rPr?.attrs.b === "1") run.bold = true;
      if (rPr?.attrs.i === "1") run.italic = true;
      if (rPr?.attrs.u && rPr.attrs.u !== "none") run.underline = true;
      if (rPr?.attrs.strike && rPr.attrs.strike !== "noStrike") run.strike = true;
      const rgb = kid(kid(rPr, "solidFill"), "srgbClr")?.attrs.val;
      if (rgb && /^[0-9a-fA-F]{6}$/.test(rgb) && rgb !== "000000") run.color = "#" + rgb.toLowerCase();
      runs.push(run);
    } else if (c.name === "br") runs.push({ text: breaksAsSpaces ? " " : "\n" });
  }
  return runs;
}

const plain = (runs: Run[]) => runs.map((r) => r.text).join("");

/** Reads a presentation's bytes into a body. */
export async function importPptx(data: Uint8Array, save: PictureSaver): Promise<ImportResult> {
  const pkg = await openPackage(data);
  if (!pkg.has("ppt/presentation.xml")) throw new Error("This file isn't a PowerPoint presentation (ppt/presentation.xml is missing).");
  const pres = (await pkg.xml("ppt/presentation.xml"))!;
  const rels = await readRelationships(pkg, "ppt/_rels/presentation.xml.rels", "ppt");
  const warnings = new Warnings();
  const slides: string[] = [];
  let number = 0;
  for (const id of kids(kid(pres, "sldIdLst"), "sldId")) {
    const rel = rels.get(id.attrs.id ?? "");
    if (!rel || rel.external) continue;
    const xml = await pkg.xml(rel.target);
    if (!xml) continue;
    number++;
    const dir = rel.target.slice(0, rel.target.lastIndexOf("/"));
    const file = rel.target.slice(rel.target.lastIndexOf("/") + 1);
    const slideRels = await readRelationships(pkg, `${dir}/_rels/${file}.rels`, dir);
    const tree = kid(kid(xml, "cSld"), "spTree");
    const shapes = tree ? shapesOf(tree) : [];
    shapes.sort((a, b) => {
      const [ta, la] = offset(a);
      const [tb, lb] = offset(b);
      return ta - tb || la - lb;
    });
    let title = "";
    const blocks = new BlockList();
    for (const shape of shapes) {
      const ph = descendants(shape, "ph")[0];
      const phType = ph ? (ph.attrs.type ?? "body") : null;
      if (shape.name === "sp") {
        const body = kid(shape, "txBody");
        if (!body) continue;
        const paras = kids(body, "p");
        if (!title && (phType === "title" || phType === "ctrTitle")) {
          const t = paras.map((p) => plain(paragraphRuns(p, true))).join(" ").replace(/\s+/g, " ").trim();
          if (t) {
            title = t;
            continue;
          }
        }
        for (const p of paras) {
          const pPr = kid(p, "pPr");
          const runs = paragraphRuns(p, false);
          if (!plain(runs).trim()) continue;
          const noBullets = kid(pPr, "buNone") !== undefined;
          const numbered = kid(pPr, "buAutoNum") !== undefined;
          const listy = !noBullets && (kid(pPr, "buChar") !== undefined || numbered || (phType !== null && !NOT_LISTS.has(phType)));
          if (phType === "subTitle") blocks.block("### " + escapeInline(plain(runs).replace(/\s+/g, " ").trim()));
          else if (listy) {
            const text = formatRuns(runs.map((r) => ({ ...r, text: r.text.replace(/\n/g, " ") }))).trim();
            blocks.item(text, Number(pPr?.attrs.lvl ?? 0) || 0, numbered ? "1." : "-");
          } else {
            for (const line of formatRuns(runs).split("\n")) {
              if (line.trim()) blocks.line(escapeLineStart(line.trimEnd()));
            }
            blocks.blank();
          }
        }
        blocks.blank();
      } else if (shape.name === "pic") {
        const blip = descendants(shape, "blip")[0];
        const r = blip?.attrs.embed ? slideRels.get(blip.attrs.embed) : undefined;
        if (!r || r.external) continue;
        const bytes = await pkg.bytes(r.target);
        const ext = descendants(shape, "ext")[0];
        const block = bytes ? await savePicture(bytes, r.target, ext?.attrs.cx ? Number(ext.attrs.cx) : null, save, warnings) : null;
        if (block) blocks.block(block);
      } else {
        const tbl = descendants(shape, "tbl")[0];
        if (!tbl) continue;
        const rows = kids(tbl, "tr").map((tr) =>
          kids(tr, "tc").map((tc) =>
            descendants(tc, "p")
              .map((p) => formatRuns(paragraphRuns(p, true)).trim())
              .filter(Boolean)
              .join("<br>"),
          ),
        );
        blocks.block(pipeTable(rows));
      }
    }
    const heading = "## " + (title ? escapeInline(title) : `Slide ${number}`);
    const content = blocks.toString();
    slides.push(content ? `${heading}\n\n${content}` : heading);
  }
  if (!slides.length) warnings.add("No slides could be read from this presentation.");
  return { body: slides.join("\n\n---\n\n"), warnings: warnings.all };
}
