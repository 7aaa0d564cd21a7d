import { afterEach, describe, expect, it } from "vitest";
import type { Editor } from "@tiptap/core";
import { NodeSelection, TextSelection, type Selection } from "@tiptap/pm/state";
import { CellSelection } from "@tiptap/pm/tables";
import type { Node as PMNode } from "@tiptap/pm/model";
import { BlockEndSelection } from "./blockEnd";
import { HIDDEN_SELECTION_CLASS, hiddenSelectionBlocks } from "./hiddenSelection";
import { editorWith } from "./test/editorHarness";

let editor: Editor | null = null;
afterEach(() => {
  editor?.destroy();
  editor = null;
});

const BODY = "Intro\n\n---\n\n| a | b |\n| --- | --- |\n| 1 | 2 |\n\nOutro";

/** The position of the top-level block at `index`. */
const blockPos = (doc: PMNode, index: number) => Array.from({ length: index }, (_, i) => doc.child(i).nodeSize).reduce((a, b) => a + b, 0);

/** The first position inside the cell holding `text`. */
function cellPos(doc: PMNode, text: string): number {
  let at = -1;
  doc.descendants((node, pos) => {
    if (at < 0 && node.type.name.startsWith("table") && node.type.name !== "table" && node.type.name !== "tableRow" && node.textContent === text) at = pos;
    return at < 0;
  });
  return at;
}

describe("the browser's selection is hidden only in the blocks the editor's own selection touches", () => {
  it.each<[string, (doc: PMNode) => Selection, number[]]>([
    ["a caret in text", (doc) => TextSelection.create(doc, 2), []],
    ["a range of text across blocks", (doc) => TextSelection.create(doc, 2, blockPos(doc, 3) + 3), []],
    ["a selected divider", (doc) => NodeSelection.create(doc, blockPos(doc, 1)), [1]],
    ["selected table cells", (doc) => CellSelection.create(doc, cellPos(doc, "a"), cellPos(doc, "2")), [2]],
    ["the caret after a divider", (doc) => new BlockEndSelection(doc.resolve(blockPos(doc, 2))), [1, 2]],
    ["the caret after the last block", (doc) => new BlockEndSelection(doc.resolve(blockPos(doc, 3))), [2, 3]],
  ])("%s", (_name, select, blocks) => {
    editor = editorWith(BODY);
    const { doc } = editor.state;
    editor.view.dispatch(editor.state.tr.setSelection(select(doc)));
    const expected = blocks.map((i) => ({ from: blockPos(doc, i), to: blockPos(doc, i) + doc.child(i).nodeSize }));
    expect(hiddenSelectionBlocks(editor.state)).toEqual(expected);
    const marked = [...editor.view.dom.children].flatMap((el, i) => (el.classList.contains(HIDDEN_SELECTION_CLASS) ? [i] : []));
    expect(marked).toEqual(blocks);
  });
});
