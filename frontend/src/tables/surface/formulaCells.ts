// Formula cells in the page: each shows its computed value (the formula as its tooltip, errors
// in the error style) except the cell being edited, which shows its formula with the cells it
// refers to outlined. Values follow every change of the document: a change redraws only the
// tables it touched, and of those only the cells whose decoration differs.
import { Extension } from "@tiptap/core";
import type { Node as PMNode } from "@tiptap/pm/model";
import { Plugin, PluginKey, TextSelection, type EditorState, type Transaction } from "@tiptap/pm/state";
import { Decoration, DecorationSet, type EditorView } from "@tiptap/pm/view";
import { isFormula } from "../evaluate";
import { cellName } from "../tokens";
import { REFERENCE_COLOURS, referenceSlot, referenceSpans } from "./references";
import { cellAround, cellOf, tableCells, tablesOf, tableValues, type CellAt, type CellInTable } from "./tables";

interface FormulaCellsState {
  set: DecorationSet;
  /** The tables whose decorations in `set` are up to date, by position. */
  drawn: Map<number, PMNode>;
  /** Position of the formula cell drawn as being edited. */
  editing: number | null;
}

export const formulaCellsKey = new PluginKey<FormulaCellsState>("formulaCells");

/** An edit of tables holding more cells than this has their values recomputed right after the
 *  keystroke is painted instead of before: typing never waits for a large sheet. */
export const DEFERRED_CELLS = 1000;

const ERROR_CODES = new Set(["#VALUE!", "#DIV/0!", "#N/A", "#REF!", "#NAME?", "#CYCLE!"]);

/** The formula cell holding the selection while the page is editable. */
export function editingCell(state: EditorState, editable: boolean): CellInTable | null {
  if (!editable) return null;
  const found = cellAround(state.selection.$from);
  if (!found || state.selection.to > found.cell.pos + found.cell.node.nodeSize - 1) return null;
  return isFormula(found.cell.text) ? found : null;
}

/** The cell's single text block: its position and whether its text is plain (offsets map 1:1). */
export function singleTextBlock(cell: CellAt): { start: number; lead: number } | null {
  if (cell.node.childCount !== 1) return null;
  const block = cell.node.firstChild!;
  if (!block.isTextblock) return null;
  let plain = true;
  block.forEach((n) => void (plain &&= n.isText));
  if (!plain) return null;
  return { start: cell.pos + 2, lead: block.textContent.length - block.textContent.trimStart().length };
}

/** What a decoration shows: a value ("v", the value and the formula), a reference's outline
 *  ("r") or its coloured text ("t", with the colour). Equal specs draw the same. */
interface Look {
  kind: "v" | "r" | "t";
  a: string;
  b: string;
}

interface Wanted {
  from: number;
  to: number;
  look: Look;
}

const sameLook = (d: Decoration, w: Wanted) => {
  const l = d.spec as Look;
  return d.to === w.to && l.kind === w.look.kind && l.a === w.look.a && l.b === w.look.b;
};

function decorationOf(w: Wanted): Decoration {
  const { kind, a, b } = w.look;
  if (kind === "v") return Decoration.node(w.from, w.to, { class: ERROR_CODES.has(a) ? "qn-formula qn-formula-error" : "qn-formula", "data-value": a, title: b }, w.look);
  if (kind === "r") return Decoration.node(w.from, w.to, { class: "qn-formula-ref", style: `--qn-ref: ${a}` }, w.look);
  return Decoration.inline(w.from, w.to, { class: "qn-formula-ref-text", style: `color: ${a}` }, w.look);
}

/** Every decoration the table at `pos` should carry. */
function tableDecorations(table: PMNode, pos: number, editing: CellInTable | null): Wanted[] {
  const out: Wanted[] = [];
  const shown = tableValues(table);
  const cells = tableCells(table);
  if (shown) {
    cells.rows.forEach((line, r) => {
      const base = pos + 2 + cells.rowOffsets[r];
      const values = shown[r];
      for (let c = 0; c < line.length; c++) {
        const value = values[c];
        if (value == null) continue;
        const cell = line[c];
        const at = base + cell.offset;
        if (editing?.cell.pos !== at) out.push({ from: at, to: at + cell.node.nodeSize, look: { kind: "v", a: value, b: cell.text } });
      }
    });
  }
  if (editing?.tablePos === pos) {
    const text = singleTextBlock(editing.cell);
    const outlined = new Set<string>();
    referenceSpans(editing.cell.text).forEach((span, i) => {
      const colour = REFERENCE_COLOURS[i % REFERENCE_COLOURS.length];
      const [r0, r1] = [Math.min(span.r0, span.r1), Math.max(span.r0, span.r1)];
      const [c0, c1] = [Math.min(span.c0, span.c1), Math.max(span.c0, span.c1)];
      for (let r = r0; r <= r1 && r < cells.rows.length; r++) {
        for (let c = c0; c <= c1 && c < cells.rows[r].length; c++) {
          const target = cellOf(pos, cells, r, c)!;
          if (outlined.has(`${target.pos} ${colour}`)) continue;
          outlined.add(`${target.pos} ${colour}`);
          out.push({ from: target.pos, to: target.pos + target.node.nodeSize, look: { kind: "r", a: colour, b: "" } });
        }
      }
      if (text) {
        const from = text.start + text.lead + span.from;
        out.push({ from, to: from + span.to - span.from, look: { kind: "t", a: colour, b: "" } });
      }
    });
  }
  return out;
}

/** The set with the table's decorations brought up to date: only those that differ are
 *  removed or added, so the rows whose cells show the same keep their decorations. */
function redrawTable(set: DecorationSet, doc: PMNode, table: PMNode, pos: number, editing: CellInTable | null): DecorationSet {
  const end = pos + table.nodeSize;
  const have = new Map<number, Decoration[]>();
  for (const d of set.find(pos, end)) {
    if (d.from < pos || d.to > end) continue;
    const list = have.get(d.from);
    if (list) list.push(d);
    else have.set(d.from, [d]);
  }
  const add: Decoration[] = [];
  for (const w of tableDecorations(table, pos, editing)) {
    const list = have.get(w.from);
    const i = list ? list.findIndex((d) => sameLook(d, w)) : -1;
    if (i >= 0) list!.splice(i, 1);
    else add.push(decorationOf(w));
  }
  const remove: Decoration[] = [];
  for (const list of have.values()) for (const d of list) remove.push(d);
  return remove.length || add.length ? set.remove(remove).add(doc, add) : set;
}

/** The state with every table that changed, or holds the cell being edited now or before,
 *  drawn again. */
function redraw(state: EditorState, prev: FormulaCellsState, editable: boolean): FormulaCellsState {
  const editing = editingCell(state, editable);
  const drawn = new Map<number, PMNode>();
  let set = prev.set;
  for (const { node, pos } of tablesOf(state.doc)) {
    const inside = (p: number | null | undefined) => p != null && p > pos && p < pos + node.nodeSize;
    if (prev.drawn.get(pos) !== node || inside(prev.editing) || inside(editing?.cell.pos)) set = redrawTable(set, state.doc, node, pos, editing);
    drawn.set(pos, node);
  }
  return { set, drawn, editing: editing?.cell.pos ?? null };
}

/** The state carried through a change without drawing: decorations and positions mapped. */
function mapped(tr: Transaction, prev: FormulaCellsState): FormulaCellsState {
  const drawn = new Map<number, PMNode>();
  for (const [pos, node] of prev.drawn) {
    const r = tr.mapping.mapResult(pos, 1);
    if (!r.deleted) drawn.set(r.pos, node);
  }
  return { set: prev.set.map(tr.mapping, tr.doc), drawn, editing: prev.editing === null ? null : tr.mapping.map(prev.editing) };
}

/** How many cells the tables a change edited hold (tables it brought in are not counted: they
 *  show their values from their first paint). */
function editedCells(doc: PMNode, drawn: Map<number, PMNode>): number {
  let n = 0;
  for (const { node, pos } of tablesOf(doc)) {
    const was = drawn.get(pos);
    if (was && was !== node) n += node.childCount * (node.firstChild?.childCount ?? 0);
  }
  return n;
}

/** The table cell under a DOM target, with its table. */
function cellUnder(view: EditorView, target: EventTarget | null): CellInTable | null {
  const el = target instanceof Element ? target.closest("td, th") : null;
  if (!el || !view.dom.contains(el)) return null;
  return cellAround(view.state.doc.resolve(view.posAtDOM(el, 0)));
}

/** Clicks on other cells while the caret sits where a reference can go insert that cell's
 *  reference; dragging on makes it a range. */
function startReferenceEntry(view: EditorView, event: MouseEvent): boolean {
  if (event.button !== 0 || !view.editable) return false;
  const editing = editingCell(view.state, true);
  if (!editing) return false;
  const under = cellUnder(view, event.target);
  if (!under || under.tablePos !== editing.tablePos || under.cell.pos === editing.cell.pos) return false;
  const target = under.cell;
  const text = singleTextBlock(editing.cell);
  if (!text) return false;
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
    const under = cellUnder(view, e.target);
    if (!under || under.tablePos !== editing.tablePos) return;
    const over = under.cell;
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
  const cell = cellUnder(view, el)?.cell;
  if (!cell) return false;
  event.preventDefault();
  const sel = TextSelection.near(view.state.doc.resolve(cell.pos + cell.node.nodeSize - 1), -1);
  view.dispatch(view.state.tr.setSelection(sel));
  view.focus();
  return true;
}

export const FormulaCells = Extension.create({
  name: "formulaCells",
  addProseMirrorPlugins() {
    const editor = this.editor;
    let pendingRefresh = false;
    return [
      new Plugin<FormulaCellsState>({
        key: formulaCellsKey,
        state: {
          init: (_, state) => redraw(state, { set: DecorationSet.empty, drawn: new Map(), editing: null }, editor.isEditable),
          apply: (tr, old, _before, after) => {
            const refresh = tr.getMeta(formulaCellsKey) === "refresh";
            if (!tr.docChanged && !refresh && (editingCell(after, editor.isEditable)?.cell.pos ?? null) === old.editing) return old;
            const prev = tr.docChanged ? mapped(tr, old) : old;
            if (tr.docChanged && !refresh && editedCells(after.doc, prev.drawn) > DEFERRED_CELLS) {
              pendingRefresh = true;
              return prev;
            }
            return redraw(after, prev, editor.isEditable);
          },
        },
        view: (view) => {
          // a page turning editable or read-only shows or hides the formula being edited
          let editable = view.editable;
          let scheduled = false;
          const refresh = (v: EditorView) => !v.isDestroyed && v.dispatch(v.state.tr.setMeta(formulaCellsKey, "refresh").setMeta("addToHistory", false));
          return {
            update: (v) => {
              if (pendingRefresh && !scheduled) {
                scheduled = true;
                requestAnimationFrame(() =>
                  setTimeout(() => {
                    scheduled = false;
                    pendingRefresh = false;
                    refresh(v);
                  }, 0),
                );
              }
              if (v.editable === editable) return;
              editable = v.editable;
              queueMicrotask(() => refresh(v));
            },
          };
        },
        props: {
          decorations: (state) => formulaCellsKey.getState(state)?.set,
          handleDOMEvents: {
            mousedown: (view, event) => startReferenceEntry(view, event) || enterFormulaCell(view, event),
          },
        },
      }),
    ];
  },
});
