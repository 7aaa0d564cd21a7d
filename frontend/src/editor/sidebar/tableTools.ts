// The table tools of the Data tab run on the page: each answers what to show under the buttons.
import type { Editor } from "@tiptap/core";
import { CSV_COPIED, appendAggregateRow, copyTableAsCsv, sortTable } from "../../tables/tools";
import type { ToolResult } from "./parts";

export type TableTool = "sortAsc" | "sortDesc" | "total" | "average" | "csv";

export const TABLE_TOOLS: { tool: TableTool; label: string }[] = [
  { tool: "sortAsc", label: "Sort A→Z" },
  { tool: "sortDesc", label: "Sort Z→A" },
  { tool: "total", label: "Total row" },
  { tool: "average", label: "Average row" },
  { tool: "csv", label: "Copy as CSV" },
];

/** Runs a tool on the table holding the cursor; null when it changed the table. */
export async function runTableTool(editor: Editor, tool: TableTool, writeText?: (text: string) => Promise<void>): Promise<ToolResult | null> {
  if (tool === "csv") {
    const text = await copyTableAsCsv(editor.state, writeText);
    return { text, ok: text === CSV_COPIED };
  }
  const dispatch = editor.view.dispatch.bind(editor.view);
  const refusal =
    tool === "sortAsc" || tool === "sortDesc"
      ? sortTable(editor.state, dispatch, tool === "sortDesc")
      : appendAggregateRow(editor.state, dispatch, tool === "total" ? "total" : "average");
  if (refusal) return { text: refusal, ok: false };
  editor.view.focus();
  return null;
}
