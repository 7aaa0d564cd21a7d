// "Import CSV" of the Data tab: a CSV, TSV, text or Excel file read by the document importer
// (pictures are not kept) and inserted at the cursor; answers what to show under the button.
import type { Editor } from "@tiptap/core";
import type { ImportFile } from "../../import";
import { insertBodyAtCursor } from "./inserts";
import type { ToolResult } from "./parts";

export const NO_ROWS = "That file has no rows to import.";

const keepNoPictures = async () => "";

export async function importCsvIntoPage(editor: Editor, file: ImportFile): Promise<ToolResult | null> {
  try {
    const { importDocument } = await import("../../import");
    const result = await importDocument(file, keepNoPictures);
    if (!result.body.trim()) return { text: result.warnings[0] ?? NO_ROWS, ok: false };
    if (editor.isDestroyed) return null;
    insertBodyAtCursor(editor, result.body);
    return result.warnings.length ? { text: result.warnings.join(" "), ok: false } : null;
  } catch (error) {
    return { text: error instanceof Error ? error.message : String(error), ok: false };
  }
}
