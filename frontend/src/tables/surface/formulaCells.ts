// Formula cells in the page: each shows its computed value (the formula as its tooltip, errors
// in the error style) except the cell being edited, which shows its formula with the cells it
// refers to outlined. Values are recomputed on every change of the document.
import { Extension } from "@tiptap/core";
import type { Node as PMNode } from "@tiptap/pm/model";
import { Plugin, PluginKey, TextSelection, type EditorState } from "@tiptap/pm/state";
import { Decoration, DecorationSet, type EditorView } from "@tiptap/pm/view";
import { isFormula } from "../evaluate";
import { cellName } from "../tokens";
import { REFERENCE_COLOURS, referenceSlot, referenceSpans } from "./references";
import { evaluateCached, readTables, type CellAt, type TableGrid } from "./tables";

export const formulaCellsKey = new PluginKey<DecorationSet>("formulaCells");

const ERROR_CODES = new Set(["#VALUE!", "#DIV/0!", "#N/A", "#REF!", "#NAME?", "#CYCLE!"]);

/** The formula cell holding the selection while the page is editable. */
export function editingCell(state: EditorState, editable: boolean): { table: TableGrid; cell: CellAt } | null {
  if (!editable) return null;
  const { $from, $to } = state.selection;
  for (let d = $from.depth; d > 0; d--) {
    const role = $from.node(d).type.spec.tableRole;
    if (role !== "cell" && role !== "header_cell") continue;
    if ($to.pos > $from.end(d)) return null;
    const cellPos = $from.before(d);
    for (const table of readTables(state.doc)) {
      if (cellPos < table.pos || cellPos > table.pos + table.node.nodeSize) continue;
      for (const line of table.cells) for (const cell of line) if (cell.pos === cellPos) return isFormula(cell.text) ? { table, cell } : null;
    }
    return null;
  }
  return null;
}

/** The cell's single text block: its position and whether its text is plain (offsets map 1:1). */
function singleTextBlock(cell: CellAt): { start: number; lead: number } | null {
  if (cell.node.childCount !== 1) return null;
  const block = cell.node.firstChild!;
  if (!block.isTextblock) return null;
  let plain = true;
  block.forEach((n) => void (plain &&= n.isText));
  if (!plain) return null;
  return { start: cell.pos + 2, lead: block.textContent.length - block.textContent.trimStart().length };
}

function buildDecorations(state: EditorState, editable: boolean): DecorationSet {
  const decos: Decoration[] = [];
  const editing = editingCell(state, editable);
  for (const table of readTables(state.doc)) {
    const shown = evaluateCached(table.grid);
    if (!shown) continue;
    for (const line of table.cells) {
      for (const cell of line) {
        const value = shown[cell.row]?.[cell.col];
        if (value == null || editing?.cell.pos === cell.pos) continue;
        decos.push(
          Decoration.node(cell.pos, cell.pos + cell.node.nodeSize, {
            class: ERROR_CODES.has(value) ? "qn-formula qn-formula-error" : "qn-formula",
            "data-value": value,
            title: cell.text,
          }),
        );
      }
    }
  }
  if (editing) {
    const { table, cell } = editing;
    const text = singleTextBlock(cell);
    referenceSpans(cell.text).forEach((span, i) => {
      const colour = REFERENCE_COLOURS[i % REFERENCE_COLOURS.length];
      const [r0, r1] = [Math.min(span.r0, span.r1), Math.max(span.r0, span.r1)];
      const [c0, c1] = [Math.min(span.c0, span.c1), Math.max(span.c0, span.c1)];
      for (let r = r0; r <= r1 && r < table.cells.length; r++) {
        for (let c = c0; c <= c1 && c < table.cells[r].length; c++) {
          const target = table.cells[r][c];
          decos.push(Decoration.node(target.pos, target.pos + target.node.nodeSize, { class: "qn-formula-ref", style: `--qn-ref: ${colour}` }));
        }
      }
      if (text) decos.push(Decoration.inline(text.start + text.lead + span.from, text.start + text.lead + span.to, { class: "qn-formula-ref-text", style: `color: ${colour}` }));
    });
  }
  return DecorationSet.create(state.doc, decos);
}

/** The table cell under a DOM target, as a position before the cell node. */
function cellPosAt(view: EditorView, target: EventTarget | null): number | null {
  const el = target instanceof Element ? target.closest("td, th") : null;
  if (!el || !view.dom.contains(el)) return null;
  const inside = view.posAtDOM(el, 0);
  const $pos = view.state.doc.resolve(inside);
  for (let d = $pos.depth; d > 0; d--) {
    const role = $pos.node(d).type.spec.tableRole;
    if (role === "cell" || role === "header_cell") return $pos.before(d);
  }
  return null;
}

/** Clicks on other cells while the caret sits where a reference can go insert that cell's
 *  reference; dragging on makes it a range. */
function startReferenceEntry(view: EditorView, event: MouseEvent): boolean {
  if (event.button !== 0 || !view.editable) return false;
  const editing = editingCell(view.state, true);
  if (!editing) return false;
  const targetPos = cellPosAt(view, event.target);
  if (targetPos === null || targetPos === editing.cell.pos) return false;
  const target = editing.table.cells.flat().find((c) => c.pos === targetPos);
  const text = singleTextBlock(editing.cell);
  if (!target || !text) return false;
  const base = text.start + text.lead;
  const { from, to } = view.state.selection;
  const slot = referenceSlot(editing.cell.text, from - base, to - base);
  if (!slot) return false;
  event.preventDefault();
  const first = { row: target.row, col: target.col };
  let start = base + slot.from;
  let end = base + slot.to;
  const write = (ref: string) => {
    const tr = view.state.tr.insertText(ref, start, end);
    end = start + ref.length;
    view.dispatch(tr.setSelection(TextSelection.create(tr.doc, end)));
  };
  write(cellName(first.row, first.col));
  const move = (e: MouseEvent) => {
    const pos = cellPosAt(view, e.target);
    const over = pos === null ? null : editing.table.cells.flat().find((c) => c.pos === pos);
    if (!over) return;
    const ref = over.row === first.row && over.col === first.col ? cellName(first.row, first.col) : `${cellName(first.row, first.col)}:${cellName(over.row, over.col)}`;
    if (view.state.doc.textBetween(start, end) !== ref) write(ref);
  };
  const up = () => {
    document.removeEventListener("mousemove", move);
    document.removeEventListener("mouseup", up);
  };
  document.addEventListener("mousemove", move);
  document.addEventListener("mouseup", up);
  return true;
}

/** A click on a cell showing a value puts the caret at the end of its formula. */
function enterFormulaCell(view: EditorView, event: MouseEvent): boolean {
  const el = event.target instanceof Element ? event.target.closest("td.qn-formula, th.qn-formula") : null;
  if (!el || !view.editable || event.button !== 0) return false;
  const pos = cellPosAt(view, el);
  if (pos === null) return false;
  const cell: PMNode | null = view.state.doc.nodeAt(pos);
  if (!cell) return false;
  event.preventDefault();
  const sel = TextSelection.near(view.state.doc.resolve(pos + cell.nodeSize - 1), -1);
  view.dispatch(view.state.tr.setSelection(sel));
  view.focus();
  return true;
}

export const FormulaCells = Extension.create({
  name: "formulaCells",
  addProseMirrorPlugins() {
    const editor = this.editor;
    return [
      new Plugin<DecorationSet>({
        key: formulaCellsKey,
        state: {
          init: (_, state) => buildDecorations(state, editor.isEditable),
          apply: (tr, old, before, after) => {
            if (!tr.docChanged && tr.getMeta(formulaCellsKey) !== "refresh") {
              const a = editingCell(before, editor.isEditable)?.cell.pos ?? null;
              const b = editingCell(after, editor.isEditable)?.cell.pos ?? null;
              if (a === b) return old;
            }
            return buildDecorations(after, editor.isEditable);
          },
        },
        view: (view) => {
          // a page turning editable or read-only shows or hides the formula being edited
          let editable = view.editable;
          return {
            update: (v) => {
              if (v.editable === editable) return;
              editable = v.editable;
              queueMicrotask(() => !v.isDestroyed && v.dispatch(v.state.tr.setMeta(formulaCellsKey, "refresh").setMeta("addToHistory", false)));
            },
          };
        },
        props: {
          decorations: (state) => formulaCellsKey.getState(state),
          handleDOMEvents: {
            mousedown: (view, event) => startReferenceEntry(view, event) || enterFormulaCell(view, event),
          },
        },
      }),
    ];
  },
});
