// @vitest-environment happy-dom
import { describe, expect, test } from "vitest";
import { writeBody } from "./body";
import { defaultContext, type ContextRef } from "./context";
import { droppedKind, insertDroppedMedia, insertSpreadsheet, isSpreadsheetName } from "./spreadsheetDrop";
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

describe("pictures and media dropped on the page", () => {
  test.each([
    [{ name: "a.png", type: "image/png" }, "picture"],
    [{ name: "clip.MP4", type: "" }, "video"],
    [{ name: "talk.ogg", type: "audio/ogg" }, "audio"],
    [{ name: "sheet.xlsx", type: "application/vnd.ms-excel" }, "spreadsheet"],
    [{ name: "notes.docx", type: "application/msword" }, null],
  ])("%j becomes %s", (file, kind) => {
    expect(droppedKind(file)).toBe(kind);
  });

  test("each is saved as an asset and placed after the block under the drop point, in the order dropped", async () => {
    const editor = editorWith("First§\nSecond");
    const saved: string[] = [];
    const { ctx, errors } = context();
    ctx.current.saveAsset = async (bytes, ext) => {
      saved.push(`${bytes.length}.${ext}`);
      return `assets/f${saved.length}.${ext}`;
    };
    const bytes = (n: number) => async () => new Uint8Array(n).buffer as ArrayBuffer;
    const end = await insertDroppedMedia(editor, ctx, { name: "clip.webm", type: "video/webm", arrayBuffer: bytes(3) }, "video", editor.state.selection.from);
    await insertDroppedMedia(editor, ctx, { name: "shot", type: "image/jpeg", arrayBuffer: bytes(2) }, "picture", end);
    expect(saved).toEqual(["3.webm", "2.jpeg"]);
    expect(writeBody(editor)).toBe('First\n\n<div data-media="video" data-src="assets/f1.webm" class="media-node-html">\n</div>\n\n![](assets/f2.jpeg)\n\nSecond');
    ctx.current.saveAsset = async () => {
      throw new Error("The disk is full.");
    };
    await insertDroppedMedia(editor, ctx, { name: "x.png", type: "image/png", arrayBuffer: bytes(1) }, "picture", 1);
    expect(errors).toEqual(["The disk is full."]);
    editor.destroy();
  });
});
