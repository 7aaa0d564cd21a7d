import { afterEach, describe, expect, it } from "vitest";
import type { Editor } from "@tiptap/core";
import { colouringSettled, editorWith } from "./test/editorHarness";

let editor: Editor;
afterEach(() => editor?.destroy());

const keywords = (e: Editor) => Array.from(e.view.dom.querySelectorAll("pre .hljs-keyword")).map((n) => n.textContent);

describe("code block colouring", () => {
  it("colours by the block's language and follows edits inside and outside code", async () => {
    editor = editorWith("Intro§\n\n```js\nconst a = 1;\n```\n\n```python\ndef f(): pass\n```");
    await colouringSettled(editor);
    expect(keywords(editor)).toEqual(["const", "def", "pass"]);
    editor.commands.insertContent(" more text"); // outside code: colouring kept and mapped
    expect(keywords(editor)).toEqual(["const", "def", "pass"]);
    let inFirst = -1;
    editor.state.doc.descendants((n, p) => {
      if (inFirst < 0 && n.type.name === "codeBlock") inFirst = p + 1;
    });
    editor.commands.insertContentAt(inFirst, "let b = 2;\n");
    await colouringSettled(editor);
    expect(keywords(editor)).toEqual(["let", "const", "def", "pass"]);
  });
});
