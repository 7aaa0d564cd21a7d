// Exporting the open page: a PDF printed from the page as laid out for print, the page file
// itself (saved first when it has changes), or a Word document built from the editor's HTML.
import { errorText, exportDoc, exportNote, exportPdf, getAssetsDir } from "../../api";
import { exportTitle } from "../../export/header";
import { wordHtml } from "../../export/word";
import type { PageExportFormat } from "./ExportDialog";
import type { PageSaver } from "./saver";
import type { SurfaceHandle } from "../Surface";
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
      const html = wordHtml(ctx.surface?.editor?.getHTML() ?? "", page, assetsDir, diagramSnapshots());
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
