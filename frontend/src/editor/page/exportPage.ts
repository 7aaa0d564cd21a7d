// Exporting the open page: a PDF printed from the page as laid out for print, the page file
// itself (saved first when it has changes), or a Word document built from the editor's HTML.
import { errorText, exportDoc, exportNote, exportPdf, getAssetsDir } from "../../api";
import { exportTitle } from "../../export/header";
import { wordHtml } from "../../export/word";
import type { PageExportFormat } from "./ExportDialog";
import type { PageSaver } from "./saver";
import type { SurfaceHandle } from "../Surface";
import type { Accent } from "../../export/diagramSvg";
import { pageSnapshot } from "../../diagram/draw/snapshot";

export interface ExportContext {
  saver: PageSaver;
  surface: SurfaceHandle | null;
  notice(text: string): void;
  fail(message: string): void;
}

/** Runs one export; resolves when it has ended (its result is shown by notice or message). */
export async function exportOpenPage(format: PageExportFormat, ctx: ExportContext): Promise<void> {
  const page = ctx.saver.current;
  try {
    if (format === "pdf") {
      const path = await exportPdf(exportTitle(page.title));
      ctx.notice(`PDF saved to ${path}`);
    } else if (format === "md") {
      if (page.id === null || ctx.saver.isDirty()) {
        const outcome = await ctx.saver.save(true);
        if (outcome !== "saved") return;
      }
      const id = ctx.saver.current.id;
      if (!id) return;
      const path = await exportNote(id);
      ctx.notice(`Markdown saved to ${path}`);
    } else {
      const assetsDir = await getAssetsDir().catch(() => "");
      const html = wordHtml(ctx.surface?.editor?.getHTML() ?? "", page, assetsDir, diagramSnapshots(), accentColours());
      const path = await exportDoc(exportTitle(page.title), html);
      ctx.notice(`Word document saved to ${path}`);
    }
  } catch (error) {
    ctx.fail(errorText(error));
  }
}

/** The SVG of each diagram as drawn on the page, in document order. */
function diagramSnapshots(): (string | null)[] {
  return [...document.querySelectorAll(".quillnest-prose [data-diagram-view]")].map(pageSnapshot);
}

/** The accent's lightest tint and the accent itself, as hex colours Word reads. */
function accentColours(): Accent | undefined {
  const style = getComputedStyle(document.documentElement);
  const hex = (name: string) => {
    const parts = style.getPropertyValue(name).trim().split(/\s+/).map(Number);
    if (parts.length !== 3 || parts.some((n) => !Number.isInteger(n) || n < 0 || n > 255)) return null;
    return "#" + parts.map((n) => n.toString(16).padStart(2, "0")).join("");
  };
  const fill = hex("--accent-50");
  const stroke = hex("--accent-600");
  return fill && stroke ? { fill, stroke } : undefined;
}
