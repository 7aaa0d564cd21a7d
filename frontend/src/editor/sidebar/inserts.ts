// What the sidebar's buttons put into the page: blocks, diagrams, shapes, charts, pictures, media and
// imported body text, each at the cursor in one undoable step, with the page focused after.
// Diagrams, shapes and charts asked for inside a table go right after it rather than into the cell.
import type { Editor } from "@tiptap/core";
import { Fragment, Slice, type Node as PMNode } from "@tiptap/pm/model";
import { Selection, TextSelection, type EditorState } from "@tiptap/pm/state";
import { newDiagramContent } from "../../diagram/surface";
import { defaultChartData, type ChartKind } from "../markdown/records";
import { readBody } from "../surface/body";

export type ElementId = "table" | "divider" | "code" | "quote" | "diagram" | "erd";

export function insertElement(editor: Editor, id: ElementId): void {
  if (id === "diagram" || id === "erd") {
    insertBlock(editor, editor.schema.nodeFromJSON(newDiagramContent(id === "erd")), { outsideTable: true });
    return;
  }
  const chain = editor.chain().focus();
  if (id === "table") chain.insertTable({ rows: 3, cols: 3, withHeaderRow: true }).run();
  else if (id === "divider") chain.setHorizontalRule().run();
  else if (id === "code") chain.toggleCodeBlock().run();
  else chain.toggleBlockquote().run();
}

export function insertSpreadsheet(editor: Editor): void {
  editor.chain().focus().insertTable({ rows: 6, cols: 4, withHeaderRow: true }).run();
}

/** A text cursor at the first place for one from `pos` on (else before it), so the next insert
 *  goes after what was just inserted rather than replacing a selected block. */
function caretNear(doc: PMNode, pos: number): Selection {
  const $pos = doc.resolve(pos);
  return Selection.findFrom($pos, 1, true) ?? Selection.findFrom($pos, -1, true) ?? Selection.near($pos);
}

/** The position after the outermost table holding the selection, or null outside tables. */
function afterTable(editor: Editor): number | null {
  const $from = editor.state.selection.$from;
  let after: number | null = null;
  for (let d = $from.depth; d > 0; d--) if ($from.node(d).type.spec.tableRole === "table") after = $from.after(d);
  return after;
}

/**
 * Where a block goes for a cursor in a text block: at its end or start the block goes after or
 * before it, and an empty top-level paragraph is replaced, so no empty paragraph is left
 * behind; null in the middle of text (the text block is split there) or for a selection.
 */
function blockRange(state: EditorState): { from: number; to: number } | null {
  const { selection } = state;
  const $from = selection.$from;
  if (!selection.empty || !$from.parent.isTextblock || $from.depth === 0) return null;
  if ($from.parent.content.size === 0 && $from.depth === 1) return { from: $from.before(), to: $from.after() };
  if ($from.parentOffset === $from.parent.content.size) return { from: $from.after(), to: $from.after() };
  if ($from.parentOffset === 0) return { from: $from.before(), to: $from.before() };
  return null;
}

/**
 * Inserts a block node at the cursor. With `outsideTable` a cursor inside a table puts it right
 * after the table instead of into the cell; with `enter` the cursor goes into its first text.
 */
function insertBlock(editor: Editor, node: PMNode, opts: { enter?: boolean; outsideTable?: boolean } = {}): void {
  const { state } = editor;
  const tr = state.tr;
  const after = opts.outsideTable ? afterTable(editor) : null;
  if (after !== null) {
    tr.insert(after, node);
    tr.setSelection(caretNear(tr.doc, after + node.nodeSize));
  } else {
    const range = blockRange(state);
    if (range) {
      tr.replaceRangeWith(range.from, range.to, node);
      tr.setSelection(caretNear(tr.doc, tr.mapping.map(range.to, 1)));
    } else {
      tr.replaceSelectionWith(node);
    }
  }
  if (opts.enter) {
    // the inserted block is the last of its type starting at or before the selection after it
    const end = tr.selection.from;
    let at = -1;
    tr.doc.nodesBetween(Math.max(0, end - node.nodeSize - 2), Math.min(tr.doc.content.size, end + 1), (n, pos) => {
      if (n.type === node.type && pos <= end) at = pos;
      return n.type !== node.type;
    });
    if (at >= 0) tr.setSelection(TextSelection.near(tr.doc.resolve(at + 1)));
  }
  editor.view.dispatch(tr.scrollIntoView());
  editor.view.focus();
}

/** A shape block of the variant holding one empty paragraph, with the cursor inside it. */
export function insertShape(editor: Editor, variant: string): void {
  const { schema } = editor.state;
  insertBlock(editor, schema.nodes.shape.create({ variant }, schema.nodes.paragraph.create()), { enter: true, outsideTable: true });
}

export function insertChart(editor: Editor, kind: ChartKind): void {
  insertBlock(editor, editor.state.schema.nodes.chart.create({ kind, title: "", source: null, data: defaultChartData() }), { outsideTable: true });
}

/** A stored asset ("assets/…") as a picture. */
export function insertPicturePath(editor: Editor, path: string): void {
  insertBlock(editor, editor.state.schema.nodes.image.create({ src: path }));
}

export function insertMediaPath(editor: Editor, kind: "video" | "audio", path: string): void {
  insertBlock(editor, editor.state.schema.nodes.media.create({ kind, src: path }));
}

/** Body text read as page Markdown, inserted at the cursor (trailing empty paragraphs left out). */
export function insertBodyAtCursor(editor: Editor, body: string): void {
  const blocks: PMNode[] = [];
  readBody(body, editor.schema).content.forEach((node) => void blocks.push(node));
  while (blocks.length > 0 && blocks[blocks.length - 1].type.name === "paragraph" && blocks[blocks.length - 1].content.size === 0) blocks.pop();
  if (blocks.length === 0) return;
  const slice = new Slice(Fragment.fromArray(blocks), 0, 0);
  const range = blockRange(editor.state);
  const tr = editor.state.tr;
  if (range) {
    tr.replace(range.from, range.to, slice);
    tr.setSelection(caretNear(tr.doc, tr.mapping.map(range.to, 1)));
  } else {
    tr.replaceSelection(slice);
  }
  tr.scrollIntoView();
  editor.view.dispatch(tr);
  editor.view.focus();
}
