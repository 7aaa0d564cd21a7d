// The writing rules: what Enter, Shift+Enter, Ctrl+Enter, Backspace, Tab and Shift+Tab do in
// lines, indented paragraphs, lists, table cells, shapes and code blocks.
import { Extension, type Editor } from "@tiptap/core";
import type { Node as PMNode, ResolvedPos } from "@tiptap/pm/model";
import { Selection, TextSelection, type EditorState, type Transaction } from "@tiptap/pm/state";
import { MAX_INDENT } from "../markdown/schema";

const LIST_ITEMS = ["listItem", "taskItem"];

/** The depth of the innermost list or task item that the cursor's text block starts, or -1. */
function itemDepth($pos: ResolvedPos): number {
  for (let d = $pos.depth - 1; d > 0; d--) {
    const node = $pos.node(d);
    if (LIST_ITEMS.includes(node.type.name)) return $pos.index(d) === 0 ? d : -1;
    if (node.type.name !== "paragraph" && node.type.name !== "heading") return -1;
  }
  return -1;
}

function inAnyItem($pos: ResolvedPos): string | null {
  for (let d = $pos.depth; d > 0; d--) if (LIST_ITEMS.includes($pos.node(d).type.name)) return $pos.node(d).type.name;
  return null;
}

const isTopParagraph = ($pos: ResolvedPos) => $pos.depth === 1 && $pos.parent.type.name === "paragraph";

/** The top-level paragraphs touched by the selection, with their positions. */
function selectedTopParagraphs(state: EditorState): { node: PMNode; pos: number }[] {
  const out: { node: PMNode; pos: number }[] = [];
  const { from, to } = state.selection;
  state.doc.nodesBetween(from, to, (node, pos, parent) => {
    if (parent === state.doc && node.type.name === "paragraph") out.push({ node, pos });
    return false;
  });
  return out;
}

function setIndent(tr: Transaction, pos: number, indent: number): void {
  tr.setNodeAttribute(pos, "indent", Math.max(0, Math.min(MAX_INDENT, indent)));
}

/** After lifting an item out of a list: when the block now sits between two ordered lists, the
 *  second continues the numbering of the first. */
function continueNumbering(tr: Transaction, pos: number): void {
  const $pos = tr.doc.resolve(pos);
  if ($pos.depth < 1) return;
  const index = $pos.index(0);
  const prev = index > 0 ? tr.doc.child(index - 1) : null;
  const next = index + 1 < tr.doc.childCount ? tr.doc.child(index + 1) : null;
  if (prev?.type.name !== "orderedList" || next?.type.name !== "orderedList") return;
  let nextPos = 0;
  for (let i = 0; i <= index; i++) nextPos += tr.doc.child(i).nodeSize;
  tr.setNodeAttribute(nextPos, "start", (Number(prev.attrs.start) || 1) + prev.childCount);
}

function enterInCell(editor: Editor): boolean {
  const { state } = editor;
  const { $from, empty } = state.selection;
  if (!empty || $from.depth < 4) return false;
  const cell = $from.node(-1);
  if (!["tableCell", "tableHeader"].includes(cell.type.name) || $from.parent.type.name !== "paragraph") return false;
  const row = $from.node(-2);
  const table = $from.node(-3);
  const rowIndex = $from.index(-3);
  const colIndex = $from.index(-2);
  const tablePos = $from.before(-3);
  const tr = state.tr;
  if (rowIndex + 1 < table.childCount) {
    const below = table.child(rowIndex + 1);
    const col = Math.min(colIndex, below.childCount - 1);
    let pos = tablePos + 1;
    for (let r = 0; r <= rowIndex; r++) pos += table.child(r).nodeSize;
    pos += 1;
    for (let c = 0; c < col; c++) pos += below.child(c).nodeSize;
    const target = below.child(col);
    const end = pos + target.nodeSize - 1;
    tr.setSelection(Selection.near(tr.doc.resolve(end), -1));
  } else {
    const after = tablePos + table.nodeSize;
    const next = tr.doc.resolve(after).nodeAfter;
    if (!next || !next.isTextblock) tr.insert(after, state.schema.nodes.paragraph.create());
    tr.setSelection(TextSelection.create(tr.doc, after + 1));
  }
  void row;
  editor.view.dispatch(tr.scrollIntoView());
  return true;
}

function codeBlockExit(editor: Editor, before: boolean): boolean {
  const { state } = editor;
  const { $from } = state.selection;
  if ($from.parent.type.name !== "codeBlock") return false;
  const tr = state.tr;
  const para = state.schema.nodes.paragraph;
  if (before) {
    const pos = $from.before();
    const prev = state.doc.resolve(pos).nodeBefore;
    if (prev?.type === para) tr.setSelection(TextSelection.create(tr.doc, pos - 1));
    else {
      tr.insert(pos, para.create());
      tr.setSelection(TextSelection.create(tr.doc, pos + 1));
    }
  } else {
    const pos = $from.after();
    const next = state.doc.resolve(pos).nodeAfter;
    if (next?.type !== para) tr.insert(pos, para.create());
    tr.setSelection(TextSelection.create(tr.doc, pos + 1));
  }
  editor.view.dispatch(tr.scrollIntoView());
  return true;
}

function backspaceAtLineStart(editor: Editor): boolean {
  const { state } = editor;
  const { $from, empty } = state.selection;
  if (!empty || $from.parentOffset !== 0 || !$from.parent.isTextblock) return false;
  if (isTopParagraph($from) && $from.parent.attrs.indent > 0) {
    const tr = state.tr;
    setIndent(tr, $from.before(), $from.parent.attrs.indent - 1);
    editor.view.dispatch(tr);
    return true;
  }
  const item = itemDepth($from);
  if (item > 0) {
    const type = $from.node(item).type.name;
    return editor.chain().liftListItem(type).command(({ tr }) => {
      continueNumbering(tr, tr.selection.from);
      return true;
    }).run();
  }
  if (isTopParagraph($from)) {
    const index = $from.index(0);
    const prev = index > 0 ? state.doc.child(index - 1) : null;
    if (prev && ["bulletList", "orderedList", "taskList"].includes(prev.type.name)) {
      const listEnd = $from.before();
      const $end = Selection.findFrom(state.doc.resolve(listEnd), -1, true);
      if (!($end instanceof TextSelection) || !$end.empty || !$end.$from.parent.isTextblock) return false;
      const joint = $end.from;
      const tr = state.tr;
      const content = $from.parent.content;
      tr.delete($from.before(), $from.after());
      tr.insert(joint, content);
      tr.setSelection(TextSelection.create(tr.doc, joint));
      editor.view.dispatch(tr.scrollIntoView());
      return true;
    }
  }
  return false;
}

function insertTab(editor: Editor): boolean {
  editor.view.dispatch(editor.state.tr.insertText("\t").scrollIntoView());
  return true;
}

function tab(editor: Editor): boolean {
  const { state } = editor;
  const { $from, empty } = state.selection;
  if ($from.parent.type.name === "codeBlock") return insertTab(editor);
  const item = itemDepth($from);
  if (item > 0 && empty && $from.parentOffset === 0) {
    editor.commands.sinkListItem($from.node(item).type.name);
    return true;
  }
  const paragraphs = selectedTopParagraphs(state);
  const manySelected = !empty && paragraphs.length > 1;
  if (manySelected || (empty && $from.parentOffset === 0 && isTopParagraph($from))) {
    const tr = state.tr;
    for (const p of paragraphs) if (p.node.attrs.indent < MAX_INDENT) setIndent(tr, p.pos, p.node.attrs.indent + 1);
    if (tr.docChanged) editor.view.dispatch(tr);
    return true;
  }
  return insertTab(editor);
}

function shiftTab(editor: Editor): boolean {
  const { state } = editor;
  const { $from, empty } = state.selection;
  const item = inAnyItem($from);
  if (item) {
    editor.commands.liftListItem(item);
    return true;
  }
  const paragraphs = selectedTopParagraphs(state).filter((p) => p.node.attrs.indent > 0);
  if (paragraphs.length) {
    const tr = state.tr;
    for (const p of paragraphs) setIndent(tr, p.pos, p.node.attrs.indent - 1);
    editor.view.dispatch(tr);
    return true;
  }
  if (empty && $from.nodeBefore?.isText && $from.nodeBefore.text!.endsWith("\t")) {
    editor.view.dispatch(state.tr.delete($from.pos - 1, $from.pos));
  }
  return true;
}

function shiftEnter(editor: Editor): boolean {
  const { state } = editor;
  const { $from } = state.selection;
  for (let d = $from.depth; d > 0; d--) {
    if ($from.node(d).type.name === "shape") {
      const after = $from.after(d);
      const tr = state.tr.insert(after, state.schema.nodes.paragraph.create());
      tr.setSelection(TextSelection.create(tr.doc, after + 1));
      editor.view.dispatch(tr.scrollIntoView());
      return true;
    }
  }
  if (isTopParagraph($from)) return editor.commands.splitBlock();
  return editor.commands.setHardBreak();
}

function enter(editor: Editor): boolean {
  if (enterInCell(editor)) return true;
  const { $from, empty } = editor.state.selection;
  if (empty && isTopParagraph($from) && $from.parent.childCount === 0 && $from.parent.attrs.indent > 0) {
    const tr = editor.state.tr;
    setIndent(tr, $from.before(), $from.parent.attrs.indent - 1);
    editor.view.dispatch(tr);
    return true;
  }
  return false;
}

export const WritingRules = Extension.create({
  name: "writingRules",
  priority: 1100,
  addKeyboardShortcuts() {
    const editable = (fn: (e: Editor) => boolean) => () => this.editor.isEditable && fn(this.editor);
    return {
      Enter: editable(enter),
      "Shift-Enter": editable(shiftEnter),
      "Mod-Enter": editable((e) => codeBlockExit(e, false)),
      "Mod-Shift-Enter": editable((e) => codeBlockExit(e, true)),
      Backspace: editable(backspaceAtLineStart),
      Tab: () => (this.editor.isEditable ? tab(this.editor) : true),
      "Shift-Tab": () => (this.editor.isEditable ? shiftTab(this.editor) : true),
    };
  },
});
