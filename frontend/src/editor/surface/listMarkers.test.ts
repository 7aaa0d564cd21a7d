import { afterEach, describe, expect, it } from "vitest";
import type { Editor } from "@tiptap/core";
import { TextSelection } from "@tiptap/pm/state";
import { editorWith, press } from "./test/editorHarness";

let editor: Editor | null = null;
afterEach(() => {
  editor?.destroy();
  editor = null;
});

const markers = (e: Editor) => Array.from(e.view.dom.querySelectorAll(".qn-list-marker")).map((m) => m.textContent);
const highlighted = (e: Editor) => Array.from(e.view.dom.querySelectorAll("li.qn-marker-selected > .qn-list-marker")).map((m) => m.textContent);

describe("list markers", () => {
  it("number ordered lists from their start, draw bullets, and leave task lists alone", () => {
    editor = editorWith("3. a\n4. b\n   - inner\n\n---\n\n- x\n\n---\n\n- [ ] task");
    expect(markers(editor)).toEqual(["3.", "4.", "•", "•"]);
  });

  it("follow every change: a new item, a removed item, a list continued after lifting", () => {
    editor = editorWith("7. a§\n8. b\n\n---\n\n- c");
    editor.commands.splitListItem("listItem");
    expect(markers(editor)).toEqual(["7.", "8.", "9.", "•"]);
    editor.commands.undo();
    expect(markers(editor)).toEqual(["7.", "8.", "•"]);
    editor.destroy();
    // Backspace at the start of an item lifts it out, and the rest of the list goes on counting
    editor = editorWith("1. a\n2. b\n3. §c\n4. d\n5. e");
    press(editor, "Backspace");
    expect(markers(editor)).toEqual(["1.", "2.", "3.", "4."]);
  });

  it("are highlighted for the items a selection touches", () => {
    editor = editorWith("- one\n- two\n- three");
    expect(highlighted(editor)).toEqual([]);
    const doc = editor.state.doc;
    let second = -1;
    doc.descendants((n, p) => {
      if (n.isText && n.text === "two") second = p;
    });
    editor.view.dispatch(editor.state.tr.setSelection(TextSelection.create(doc, 3, second + 2)));
    expect(highlighted(editor)).toEqual(["•", "•"]);
    editor.view.dispatch(editor.state.tr.setSelection(TextSelection.create(editor.state.doc, 3)));
    expect(highlighted(editor)).toEqual([]);
  });
});
