import { afterEach, describe, expect, it } from "vitest";
import type { Editor } from "@tiptap/core";
import type { DecorationSet } from "@tiptap/pm/view";
import { TextSelection } from "@tiptap/pm/state";
import { initialColouring, type ColouringSpec } from "./deferredColouring";
import { inlineCodeSpec } from "./inlineCode";
import { codeBlockSpec } from "./codeColouring";
import { colouringSettled, editorWith } from "./test/editorHarness";

let editor: Editor | null = null;
afterEach(() => {
  editor?.destroy();
  editor = null;
});

const drawn = (set: DecorationSet) =>
  set.find().map((d) => `${d.from}-${d.to} ${(d as unknown as { type: { attrs: { class: string } } }).type.attrs.class}`).sort();

const BODY = [
  "Intro with `SELECT id FROM users WHERE id = 1 ORDER BY id` and `x`",
  "```js\nconst a = 1;\nlet b = a + 2;\n```",
  "Second `const total = compute(items, 2);` paragraph",
  "- item `def f(x): return x * 2` one\n- item two",
  "```python\ndef g(): pass\n```",
  "Last line",
].join("\n\n");

/** Position inside the first text containing `needle` (plus `offset`). */
function at(e: Editor, needle: string, offset = 0): number {
  let found = -1;
  e.state.doc.descendants((n, pos) => {
    if (found >= 0 || !n.isText) return found < 0;
    const i = n.text!.indexOf(needle);
    if (i >= 0) found = pos + i + offset;
    return false;
  });
  if (found < 0) throw new Error(`${needle} not found`);
  return found;
}

const edits: [string, (e: Editor) => void][] = [
  ["typing inside inline code", (e) => e.commands.insertContentAt(at(e, "ORDER"), "GROUP BY id ")],
  ["typing plain text before a run", (e) => e.commands.insertContentAt(at(e, "Intro"), "New words ")],
  ["typing inside a code block", (e) => e.commands.insertContentAt(at(e, "let b"), "return a;\n")],
  ["splitting a paragraph through a run", (e) => e.chain().setTextSelection(at(e, "compute")).splitBlock().run()],
  ["joining two paragraphs", (e) => e.chain().setTextSelection(at(e, "Last")).joinBackward().run()],
  ["deleting a code block with the text around it", (e) => e.commands.deleteRange({ from: at(e, "paragraph"), to: at(e, "Last") })],
  ["changing a code block's language", (e) => {
    let pos = -1;
    e.state.doc.descendants((n, p) => (pos < 0 && n.type.name === "codeBlock" ? ((pos = p), false) : pos < 0));
    e.view.dispatch(e.state.tr.setNodeMarkup(pos, undefined, { language: "python" }));
  }],
  ["pasting blocks with code between others", (e) =>
    e.commands.insertContentAt(at(e, "Second"), "<p>Fresh <code>SELECT a FROM b WHERE c = 1 ORDER BY a</code></p><pre><code class=\"language-js\">var z = 3;</code></pre>")],
  ["undoing the last change", (e) => e.commands.undo()],
  ["removing the code mark from a run", (e) => {
    const from = at(e, "SELECT");
    e.view.dispatch(e.state.tr.setSelection(TextSelection.create(e.state.doc, from, from + 6)));
    e.commands.unsetCode();
  }],
];

describe("colouring worked out in idle time", () => {
  it.each(edits)("after %s, what is drawn equals a colouring of the whole page", async (_name, edit) => {
    editor = editorWith(BODY);
    await colouringSettled(editor);
    edit(editor);
    await colouringSettled(editor);
    for (const spec of [inlineCodeSpec, codeBlockSpec] as ColouringSpec[]) {
      const state = spec.key.getState(editor.state)!;
      expect(state.pending).toEqual([]);
      expect(drawn(state.set)).toEqual(drawn(initialColouring(spec, editor.state.doc).set));
    }
    expect(editor.view.dom.querySelectorAll("[class^=hljs]").length).toBeGreaterThan(0);
  });

  it("draws a known colouring with the change and a new one only once worked out", async () => {
    editor = editorWith("Start `SELECT name FROM users WHERE id = 1 ORDER BY name`§");
    await colouringSettled(editor);
    // the same run again is known: drawn at once
    editor.commands.insertContent([{ type: "text", text: " then " }, { type: "text", text: "SELECT name FROM users WHERE id = 1 ORDER BY name", marks: [{ type: "code" }] }]);
    expect(drawn(inlineCodeSpec.key.getState(editor.state)!.set)).toEqual(drawn(initialColouring(inlineCodeSpec, editor.state.doc).set));
    expect(inlineCodeSpec.key.getState(editor.state)!.pending).toEqual([]);
    // a new run waits for idle time
    editor.commands.insertContent([{ type: "text", text: " and " }, { type: "text", text: "UPDATE users SET name = 'x' WHERE id = 7", marks: [{ type: "code" }] }]);
    expect(inlineCodeSpec.key.getState(editor.state)!.pending.length).toBe(1);
    await colouringSettled(editor);
    expect(Array.from(editor.view.dom.querySelectorAll("code .hljs-keyword")).map((n) => n.textContent)).toContain("UPDATE");
  });
});
