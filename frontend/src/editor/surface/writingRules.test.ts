import { afterEach, describe, expect, it } from "vitest";
import type { Editor } from "@tiptap/core";
import { bodyOf, bodyWithCursor, editorWith, press } from "./test/editorHarness";

let editor: Editor | null = null;
afterEach(() => {
  editor?.destroy();
  editor = null;
});

function run(body: string, keys: string[]): Editor {
  editor = editorWith(body);
  for (const k of keys) press(editor, k);
  return editor;
}

const E = "\u2003"; // written as &emsp; per indent level

describe("writing rules", () => {
  it.each([
    ["Tab at a paragraph's start indents it", "§one", ["Tab"], "&emsp;§one"],
    ["Tab eight times gives indent 8 and a ninth does nothing", "§one", Array(9).fill("Tab"), "&emsp;".repeat(8) + "§one"],
    ["Tab inside a line inserts a tab", "on§e", ["Tab"], "on\t§e"],
    ["Tab with several paragraphs selected indents each", "§one\ntwo§\nthree", ["Tab"], "&emsp;§one\n&emsp;two\nthree"],
    ["Shift+Tab outdents", "&emsp;&emsp;o§ne", ["Shift-Tab"], "&emsp;o§ne"],
    ["Shift+Tab deletes a tab before the cursor", "a\t§b", ["Shift-Tab"], "a§b"],
    ["Backspace at an indented paragraph's start outdents", "&emsp;§one", ["Backspace"], "§one"],
    ["Enter in an empty indented paragraph outdents", "x\n\n&emsp;&emsp;§<br>", ["Enter"], "x\n\n&emsp;§"],
    ["Tab at a list item's start sinks it", "- a\n- §b", ["Tab"], "- a\n  - §b"],
    ["Shift+Tab lifts a nested item", "- a\n  - §b", ["Shift-Tab"], "- a\n- §b"],
    ["Tab in a code block inserts a tab", "```\nx§\n```", ["Tab"], "```\nx\t§\n```"],
    ["Ctrl+Enter leaves a code block after it", "```\nx§\n```\n\n## h", ["Mod-Enter"], "```\nx\n```\n\n§\n\n## h"],
    ["Ctrl+Shift+Enter leaves a code block before it", "## h\n\n```\nx§\n```", ["Mod-Shift-Enter"], "## h\n\n§\n\n```\nx\n```"],
    ["Shift+Enter in a top-level paragraph splits it", "ab§cd", ["Shift-Enter"], "ab\n§cd"],
    ["Shift+Enter in a quote breaks the line", "> ab§cd", ["Shift-Enter"], "> ab\n> §cd"],
    ["a paragraph after a list joins its last item", "- a\n- b\n\n§c", ["Backspace"], "- a\n- b§c"],
  ])("%s", (_name, body, keys, expected) => {
    run(body, keys);
    expect(bodyWithCursor(editor!)).toBe(expected.replace(/\u2003/g, E));
  });

  it("lifting an item out between two numbered lists continues the numbering of the second", () => {
    run("1. a\n2. b\n3. c\n4. §d\n5. e\n6. f", ["Backspace"]);
    expect(bodyOf(editor!)).toBe("1. a\n2. b\n3. c\n\nd\n\n4. e\n5. f");
  });

  it("Enter in a table cell goes to the cell below, then after the table", () => {
    run("| a | b |\n| --- | --- |\n| c | d§ |\n| e |  |", ["Enter"]);
    expect(bodyWithCursor(editor!)).toContain("| e | § |");
    press(editor!, "Enter");
    expect(bodyWithCursor(editor!)).toMatch(/\| e \|  \|\n\n§$/);
  });

  it("Tab and Shift+Tab are kept by the page even when nothing changes", () => {
    editor = editorWith("§one");
    expect(press(editor, "Shift-Tab")).toBe(true);
    expect(bodyOf(editor)).toBe("one");
  });
});
