// Test helpers: a surface editor (without React) holding a body, with the cursor placed at a
// "§" marker (or "§…§" for a selection), and key presses sent through the editor's handlers.
import { afterEach } from "vitest";
import { Editor } from "@tiptap/core";
import { TextSelection } from "@tiptap/pm/state";
import { surfaceExtensions } from "../extensions";
import { readBody, writeBody } from "../body";

// Every editor made here is destroyed after its test: a live view keeps a DOM observer whose
// timer could otherwise fire after the file's test environment is gone.
const made = new Set<Editor>();
afterEach(() => {
  for (const editor of made) editor.destroy();
  made.clear();
});

export function editorWith(body: string): Editor {
  const editor = new Editor({ extensions: surfaceExtensions(), content: "" });
  made.add(editor);
  const doc = readBody(body, editor.schema);
  const marks: number[] = [];
  doc.descendants((node, pos) => {
    if (!node.isText) return true;
    let i = node.text!.indexOf("§");
    while (i >= 0) {
      marks.push(pos + i - marks.length);
      i = node.text!.indexOf("§", i + 1);
    }
    return false;
  });
  const tr = editor.state.tr.replaceWith(0, editor.state.doc.content.size, doc.content);
  // remove the markers, last first
  const found: number[] = [];
  tr.doc.descendants((node, pos) => {
    if (!node.isText) return true;
    for (let i = node.text!.indexOf("§"); i >= 0; i = node.text!.indexOf("§", i + 1)) found.push(pos + i);
    return false;
  });
  for (const p of [...found].reverse()) tr.delete(p, p + 1);
  if (found.length) {
    const from = found[0];
    const to = found.length > 1 ? found[1] - 1 : from;
    tr.setSelection(TextSelection.create(tr.doc, from, to));
  }
  tr.setMeta("addToHistory", false);
  editor.view.dispatch(tr);
  return editor;
}

export function press(editor: Editor, key: string): boolean {
  const parts = key.split("-");
  const k = parts.pop()!;
  const event = new KeyboardEvent("keydown", {
    key: k,
    ctrlKey: parts.includes("Mod") || parts.includes("Ctrl"),
    shiftKey: parts.includes("Shift"),
    altKey: parts.includes("Alt"),
    bubbles: true,
    cancelable: true,
  });
  let handled = false;
  editor.view.someProp("handleKeyDown", (f) => {
    if (f(editor.view, event)) handled = true;
    return handled;
  });
  return handled;
}

export const bodyOf = (editor: Editor) => writeBody(editor);

/** The body with "§" at the cursor (for checking where the cursor went). */
export function bodyWithCursor(editor: Editor): string {
  const { from } = editor.state.selection;
  const tr = editor.state.tr.insertText("§", from).setMeta("addToHistory", false);
  const copy = editor.state.apply(tr);
  return writeBody({ state: copy } as unknown as Editor);
}

/** Waits until the colourings worked out in idle time (inline code, code blocks) are drawn. */
export async function colouringSettled(editor: Editor): Promise<void> {
  const { inlineCodeSpec } = await import("../inlineCode");
  const { codeBlockSpec } = await import("../codeColouring");
  const waiting = () => [inlineCodeSpec, codeBlockSpec].reduce((n, s) => n + (s.key.getState(editor.state)?.pending.length ?? 0), 0);
  for (let i = 0; waiting() && i < 500; i++) await new Promise((r) => setTimeout(r, 10));
  if (waiting()) throw new Error("the colouring did not settle");
}
