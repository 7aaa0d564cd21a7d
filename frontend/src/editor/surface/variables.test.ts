import { afterEach, describe, expect, it } from "vitest";
import type { Editor } from "@tiptap/core";
import { cleanVariableName, countVariables, renameMessage, renameVariables } from "./variables";
import { bodyOf, editorWith } from "./test/editorHarness";

describe("variables", () => {
  it.each([
    ["  name ", "name"],
    ["[[date]]", "date"],
    ["[ spaced ]", "spaced"],
    ["[]", ""],
    ["   ", ""],
  ])("the answer %j names %j", (answer, name) => expect(cleanVariableName(answer)).toBe(name));

  it.each([
    ["x", 1, "Renames the “x” variable."],
    ["x", 3, "Renames all 3 “x” variables in this page."],
  ])("rename message for %j × %d", (name, n, text) => expect(renameMessage(name, n)).toBe(text));

  let editor: Editor;
  afterEach(() => editor?.destroy());

  it("renames every variable of the old name in one undoable step", () => {
    const chip = (n: string) => `<span data-variable="${n}" class="variable-chip">${n}</span>`;
    editor = editorWith(`Dear ${chip("name")}, from ${chip("city")} to ${chip("name")}`);
    expect(countVariables(editor, "name")).toBe(2);
    renameVariables(editor, "name", "client");
    expect(bodyOf(editor)).toBe(`Dear ${chip("client")}, from ${chip("city")} to ${chip("client")}`);
    editor.commands.undo();
    expect(countVariables(editor, "name")).toBe(2);
  });
});
