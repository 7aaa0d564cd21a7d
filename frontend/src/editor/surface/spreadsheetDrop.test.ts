// @vitest-environment happy-dom
import { describe, expect, test } from "vitest";
import { writeBody } from "./body";
import { defaultContext, type ContextRef } from "./context";
import { insertSpreadsheet, isSpreadsheetName } from "./spreadsheetDrop";
import { editorWith } from "./test/editorHarness";

const file = (name: string, text: string) => ({ name, arrayBuffer: async () => new TextEncoder().encode(text).buffer as ArrayBuffer });

function context() {
  const errors: string[] = [];
  const ctx: ContextRef = { current: { ...defaultContext(), onError: (m) => errors.push(m) } };
  return { ctx, errors };
}

describe("spreadsheets dropped on the page", () => {
  test("the table goes after the top-level block under the drop point, or at the end", async () => {
    const editor = editorWith("# First§ heading\n\n- Second");
    const { ctx, errors } = context();
    await insertSpreadsheet(editor, ctx, file("data.csv", "x;y\n1;2\n"), editor.state.selection.from);
    expect(writeBody(editor)).toBe("# First heading\n\n| x | y |\n| --- | --- |\n| 1 | 2 |\n\n- Second");
    await insertSpreadsheet(editor, ctx, file("more.tsv", "k\tv\n"), null);
    expect(writeBody(editor)).toBe("# First heading\n\n| x | y |\n| --- | --- |\n| 1 | 2 |\n\n- Second\n\n<p></p>\n\n| k | v |\n| --- | --- |");
    expect(errors).toEqual([]);
    editor.destroy();
  });

  test.each([
    ["empty.csv", "\n , \n", '"empty.csv" has no data to import.'],
    ["old.xls", "\u00d0\u00cf binary", `Couldn't import "old.xls": Old binary .xls files can't be read — in Excel use File → Save As → Excel Workbook (.xlsx) or CSV, then import that.`],
  ])("%s reports and leaves the page as it was", async (name, text, message) => {
    const editor = editorWith("Only§");
    const { ctx, errors } = context();
    const bytes = name.endsWith(".xls") ? new Uint8Array([0xd0, 0xcf, 0x11, 0xe0]) : new TextEncoder().encode(text);
    await insertSpreadsheet(editor, ctx, { name, arrayBuffer: async () => bytes.buffer as ArrayBuffer }, 1);
    expect(errors).toEqual([message]);
    expect(writeBody(editor)).toBe("Only");
    editor.destroy();
  });

  test.each([
    ["a.CSV", true],
    ["b.xlsm", true],
    ["c.docx", false],
    ["d.csv.png", false],
  ])("%s is a spreadsheet: %s", (name, expected) => {
    expect(isSpreadsheetName(name)).toBe(expected);
  });
});
