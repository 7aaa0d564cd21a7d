import { afterEach, describe, expect, it } from "vitest";
import type { Editor } from "@tiptap/core";
import { colourRun } from "./inlineCode";
import { colouringSettled, editorWith } from "./test/editorHarness";

let editor: Editor | null = null;
afterEach(() => {
  editor?.destroy();
  editor = null;
});

const coloured = (e: Editor) => Array.from(e.view.dom.querySelectorAll("p code [class^=hljs]")).map((n) => n.textContent);

describe("inline code colouring", () => {
  it.each([
    ["a recognised statement", "SELECT name FROM users WHERE id = 1 ORDER BY name", true],
    ["a statement the detection is not sure of", "SELECT name FROM users", false],
    ["plain words", "membrane", false],
    ["one non-blank character", " x ", false],
  ])("%s is coloured: %s", (_name, text, yes) => {
    expect(colourRun(text).length > 0).toBe(yes);
  });

  it("colours a run split by other marks as one run, and follows typing into it", async () => {
    editor = editorWith("Run `SELECT name, `**`id FROM users WHERE id = 1 ORDER BY name`** here§");
    await colouringSettled(editor);
    expect(coloured(editor)).toEqual(expect.arrayContaining(["SELECT", "FROM", "WHERE"]));
    editor.commands.insertContent([{ type: "text", text: " and " }, { type: "text", text: "plain words", marks: [{ type: "code" }] }]);
    await colouringSettled(editor);
    expect(coloured(editor)).toEqual(expect.arrayContaining(["SELECT", "FROM", "WHERE"]));
    const plain = Array.from(editor.view.dom.querySelectorAll("p code")).find((c) => c.textContent === "plain words");
    expect(plain).toBeDefined();
    expect(plain!.querySelector("[class^=hljs]")).toBeNull();
  });

  it("leaves code blocks to their own colouring", async () => {
    editor = editorWith("```\nSELECT name FROM users WHERE id = 1\n```");
    await colouringSettled(editor);
    expect(coloured(editor)).toEqual([]);
  });
});
