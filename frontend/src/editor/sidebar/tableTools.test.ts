import { describe, expect, it } from "vitest";
import { bodyOf, editorWith } from "../surface/test/editorHarness";
import { runTableTool } from "./tableTools";

const TABLE = "| Item | Cost |\n| --- | --- |\n| b§ | $1,200 |\n| a | $300 |";

describe("table tools from the Data tab", () => {
  it("sorts and totals the table holding the cursor, each one undoable step", async () => {
    const editor = editorWith(TABLE);
    expect(await runTableTool(editor, "sortAsc")).toBeNull();
    expect(await runTableTool(editor, "total")).toBeNull();
    expect(bodyOf(editor)).toBe("| Item | Cost |\n| --- | --- |\n| a | $300 |\n| b | $1,200 |\n| Total | $1500 |");
    editor.commands.undo();
    editor.commands.undo();
    expect(bodyOf(editor)).toBe(TABLE.replace("§", ""));
  });

  it("copies CSV and says so, or says the clipboard failed", async () => {
    const copied: string[] = [];
    const editor = editorWith(TABLE);
    expect(await runTableTool(editor, "csv", async (t) => void copied.push(t))).toEqual({ text: "Copied — paste straight into Excel or Sheets.", ok: true });
    expect(copied).toEqual(['Item,Cost\nb,"$1,200"\na,$300']);
    expect(await runTableTool(editor, "csv", () => Promise.reject(new Error("denied")))).toEqual({ text: "Couldn't access the clipboard.", ok: false });
  });

  it.each(["sortDesc", "average", "csv"] as const)("%s outside a table says where to click", async (tool) => {
    expect(await runTableTool(editorWith("Text§"), tool)).toEqual({ text: "Click inside a table first, then use the tool.", ok: false });
  });
});
