// A table as CSV text for the clipboard.
import type { EditorState } from "@tiptap/pm/state";
import { NOT_IN_TABLE, computedGrid, tableAt } from "./tableAt";

export const CSV_COPIED = "Copied — paste straight into Excel or Sheets.";
export const CSV_NO_CLIPBOARD = "Couldn't access the clipboard.";

function field(text: string): string {
  return /[",\n\r]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text;
}

export function gridToCsv(grid: string[][]): string {
  return grid.map((row) => row.map(field).join(",")).join("\n");
}

/** Copies the computed table holding the cursor as CSV; the text to show the user. */
export async function copyTableAsCsv(state: EditorState, writeText: (text: string) => Promise<void> = (t) => navigator.clipboard.writeText(t)): Promise<string> {
  const at = tableAt(state);
  if (!at) return NOT_IN_TABLE;
  try {
    await writeText(gridToCsv(computedGrid(at.node)));
    return CSV_COPIED;
  } catch {
    return CSV_NO_CLIPBOARD;
  }
}
