import { afterEach, describe, expect, it } from "vitest";
import type { Editor } from "@tiptap/core";
import { NodeSelection, TextSelection } from "@tiptap/pm/state";
import { CellSelection } from "@tiptap/pm/tables";
import { BlockEndSelection } from "./blockEnd";
import { bodyOf, bodyWithCursor, editorWith, press } from "./test/editorHarness";

let editor: Editor | null = null;
afterEach(() => {
  editor?.destroy();
  editor = null;
});

/** An editor with the block at top-level index `index` selected as a node. */
function withSelectedBlock(body: string, index: number): Editor {
  editor = editorWith(body);
  let pos = 0;
  for (let i = 0; i < index; i++) pos += editor.state.doc.child(i).nodeSize;
  editor.view.dispatch(editor.state.tr.setSelection(NodeSelection.create(editor.state.doc, pos)));
  return editor;
}

function type(e: Editor, text: string) {
  const { from, to } = e.state.selection;
  e.view.someProp("handleTextInput", (f) => f(e.view, from, to, text, () => e.state.tr));
}

const PICTURE = "![](assets/a.png)";
const TABLE = "| a | b |\n| --- | --- |\n| 1 | 2 |";
const HR = "---";

describe("the caret after a block", () => {
  it.each([
    ["a picture", `${PICTURE}\n\n${PICTURE}`],
    ["a divider", `${HR}\n\n${PICTURE}`],
    ["a table", `${TABLE}\n\n${PICTURE}`],
  ])("Right from %s enters it, and typing there starts a paragraph after the block", (_name, body) => {
    const e = withSelectedBlock(body, 0);
    expect(press(e, "ArrowRight")).toBe(true);
    expect(e.state.selection).toBeInstanceOf(BlockEndSelection);
    type(e, "x");
    const first = body.split("\n\n")[0];
    expect(bodyWithCursor(e)).toBe(`${first}\n\nx§\n\n${PICTURE}`);
  });

  it.each([
    ["Enter makes an empty paragraph after the block", "Enter", `${PICTURE}\n\n§\n\n${PICTURE}`],
    ["Down goes to the next block", "ArrowDown", null],
    ["Left goes back into the picture", "ArrowLeft", null],
  ])("%s", (_name, key, expected) => {
    const e = withSelectedBlock(`${PICTURE}\n\n${PICTURE}`, 0);
    press(e, "ArrowDown");
    press(e, key);
    if (expected) expect(bodyWithCursor(e)).toBe(expected);
    else {
      const sel = e.state.selection as NodeSelection;
      expect(sel).toBeInstanceOf(NodeSelection);
      expect(sel.from).toBe(key === "ArrowDown" ? 1 : 0);
    }
  });

  it("Backspace selects the block; Left in a table goes to the end of its last cell", () => {
    let e = withSelectedBlock(`${TABLE}\n\nafter`, 0);
    press(e, "ArrowRight");
    press(e, "Backspace");
    // a selected table shows as all of its cells selected
    const sel = e.state.selection as CellSelection;
    expect(sel).toBeInstanceOf(CellSelection);
    expect(sel.isRowSelection() && sel.isColSelection()).toBe(true);
    e.destroy();
    e = withSelectedBlock(`${TABLE}\n\nafter`, 0);
    press(e, "ArrowRight");
    press(e, "ArrowLeft");
    expect(e.state.selection).toBeInstanceOf(TextSelection);
    expect(e.state.selection.$from.parent.textContent).toBe("2");
    expect(e.state.selection.$from.parentOffset).toBe(1);
  });

  it("the caret follows edits before it; Right from the last block goes to the paragraph after", () => {
    const e = withSelectedBlock(`intro\n\n${PICTURE}`, 1);
    press(e, "ArrowRight");
    e.view.dispatch(e.state.tr.insertText("more ", 1));
    expect(e.state.selection).toBeInstanceOf(BlockEndSelection);
    expect((e.state.selection as BlockEndSelection).block.type.name).toBe("image");
    press(e, "ArrowRight");
    expect(e.state.selection).toBeInstanceOf(TextSelection);
    e.commands.insertContent("z");
    expect(bodyOf(e)).toBe(`more intro\n\n${PICTURE}\n\nz`);
  });

  it("a paragraph selected as a block does not take the caret", () => {
    const e = editorWith("§one\n\ntwo");
    e.view.dispatch(e.state.tr.setSelection(NodeSelection.create(e.state.doc, 0)));
    editor = e;
    press(e, "ArrowRight");
    expect(e.state.selection).not.toBeInstanceOf(BlockEndSelection);
  });
});
