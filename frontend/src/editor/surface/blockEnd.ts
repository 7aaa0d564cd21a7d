// The caret after a block: top-level pictures, tables, charts, diagrams, media, code blocks and
// dividers can hold an invisible selection right after them, drawn as a caret beside the block's
// rightmost content, so there is always a place to type after an object.
import { Extension } from "@tiptap/core";
import { Slice, type Node as PMNode, type ResolvedPos } from "@tiptap/pm/model";
import { NodeSelection, Plugin, PluginKey, Selection, TextSelection, type EditorState, type Transaction } from "@tiptap/pm/state";
import type { Mappable } from "@tiptap/pm/transform";
import type { EditorView } from "@tiptap/pm/view";
import { CellSelection } from "@tiptap/pm/tables";

/** The top-level blocks that can hold the caret after them. */
export const BLOCK_END_TYPES = new Set(["diagram", "chart", "media", "table", "codeBlock", "image", "horizontalRule"]);
/** The drawn parts of a block whose right edge the caret follows. */
const DRAWN = "table, svg, img, video, audio, iframe, pre, hr";
const CARET_GAP_PX = 2;
const CODE_SLACK_PX = 4;

/** Whether `$pos` sits right after a top-level block of the kinds above. */
function validAt($pos: ResolvedPos): boolean {
  return $pos.depth === 0 && !!$pos.nodeBefore && BLOCK_END_TYPES.has($pos.nodeBefore.type.name);
}

export class BlockEndSelection extends Selection {
  constructor($pos: ResolvedPos) {
    super($pos, $pos);
  }

  /** The block the caret follows. */
  get block(): PMNode {
    return this.$head.nodeBefore!;
  }

  map(doc: PMNode, mapping: Mappable): Selection {
    const $pos = doc.resolve(mapping.map(this.head));
    return validAt($pos) ? new BlockEndSelection($pos) : Selection.near($pos);
  }

  content(): Slice {
    return Slice.empty;
  }

  eq(other: Selection): boolean {
    return other instanceof BlockEndSelection && other.head === this.head;
  }

  toJSON() {
    return { type: "qnBlockEnd", pos: this.head };
  }

  getBookmark() {
    return new BlockEndBookmark(this.head);
  }

  static valid($pos: ResolvedPos): boolean {
    return validAt($pos);
  }

  static fromJSON(doc: PMNode, json: { pos: number }): Selection {
    const $pos = doc.resolve(json.pos);
    return validAt($pos) ? new BlockEndSelection($pos) : Selection.near($pos);
  }
}
BlockEndSelection.prototype.visible = false;
try {
  Selection.jsonID("qnBlockEnd", BlockEndSelection);
} catch {
  // already registered: this module was evaluated again by a hot reload during development
}

class BlockEndBookmark {
  constructor(readonly pos: number) {}
  map(mapping: Mappable) {
    return new BlockEndBookmark(mapping.map(this.pos));
  }
  resolve(doc: PMNode): Selection {
    const $pos = doc.resolve(Math.min(this.pos, doc.content.size));
    return validAt($pos) ? new BlockEndSelection($pos) : Selection.near($pos);
  }
}

/** The caret after the top-level block starting at `blockPos`, or null when it cannot hold one. */
export function blockEndAfter(doc: PMNode, blockPos: number): BlockEndSelection | null {
  const node = doc.nodeAt(blockPos);
  if (!node || doc.resolve(blockPos).depth !== 0) return null;
  const $after = doc.resolve(blockPos + node.nodeSize);
  return validAt($after) ? new BlockEndSelection($after) : null;
}

/** Puts a new paragraph (with `text`, if any) right after the block and the cursor at its end. */
function paragraphAfter(state: EditorState, at: number, text = ""): Transaction {
  const para = state.schema.nodes.paragraph.create(null, text ? state.schema.text(text, state.storedMarks ?? undefined) : null);
  const tr = state.tr.insert(at, para);
  return tr.setSelection(TextSelection.create(tr.doc, at + 1 + text.length)).scrollIntoView();
}

/** The position after the caret's block: the next selectable place, or a new empty paragraph. */
function forward(state: EditorState, sel: BlockEndSelection): Transaction {
  const at = sel.head;
  if (at < state.doc.content.size) {
    const next = Selection.findFrom(state.doc.resolve(at), 1);
    if (next) return state.tr.setSelection(next).scrollIntoView();
  }
  return paragraphAfter(state, at);
}

/** Back into the block: the block itself when it is an atom, else its last text position. */
function backward(state: EditorState, sel: BlockEndSelection): Transaction {
  const block = sel.block;
  const start = sel.head - block.nodeSize;
  if (block.isAtom) return state.tr.setSelection(NodeSelection.create(state.doc, start)).scrollIntoView();
  const inside = Selection.findFrom(state.doc.resolve(sel.head), -1, true) ?? NodeSelection.create(state.doc, start);
  return state.tr.setSelection(inside).scrollIntoView();
}

/** The position of the top-level block that the selection selects as a whole, or null (a table
 *  selected as a whole is a selection of all its cells). */
function selectedBlock(sel: Selection): number | null {
  if (sel instanceof NodeSelection) return sel.$from.depth === 0 && BLOCK_END_TYPES.has(sel.node.type.name) ? sel.from : null;
  if (sel instanceof CellSelection && sel.isRowSelection() && sel.isColSelection()) {
    const tableDepth = sel.$anchorCell.depth - 1;
    return tableDepth === 1 ? sel.$anchorCell.before(tableDepth) : null;
  }
  return null;
}

/** What a key does with the caret after a block, or with a selected such block (entering it). */
export function blockEndKey(state: EditorState, key: string): Transaction | null {
  const sel = state.selection;
  if (key === "ArrowRight" || key === "ArrowDown") {
    const at = selectedBlock(sel);
    const caret = at === null ? null : blockEndAfter(state.doc, at);
    if (caret) return state.tr.setSelection(caret).scrollIntoView();
  }
  if (!(sel instanceof BlockEndSelection)) return null;
  switch (key) {
    case "ArrowRight":
    case "ArrowDown":
    case "Delete":
      return forward(state, sel);
    case "ArrowLeft":
    case "ArrowUp":
      return backward(state, sel);
    case "Backspace":
      return state.tr.setSelection(NodeSelection.create(state.doc, sel.head - sel.block.nodeSize)).scrollIntoView();
    case "Enter":
      return paragraphAfter(state, sel.head);
    default:
      return null;
  }
}

/** Typing at the caret after a block: a new paragraph holding the typed text. */
export function blockEndText(state: EditorState, text: string): Transaction | null {
  const sel = state.selection;
  return sel instanceof BlockEndSelection ? paragraphAfter(state, sel.head, text) : null;
}

// --- drawing and pointer ----------------------------------------------------------------

/** The right edge (client pixels) of what a block draws: the widest of its drawn parts (of
 *  what it shows instead, such as a missing picture's box, when none is drawn). */
function drawnRight(dom: HTMLElement): number {
  const rightOf = (parts: Element[]) => {
    let right = -Infinity;
    for (const p of parts) {
      const r = p.getBoundingClientRect();
      if (r.width > 0 && r.height > 0) right = Math.max(right, r.right);
    }
    return right;
  };
  const parts: Element[] = dom.matches(DRAWN) ? [dom] : [];
  parts.push(...Array.from(dom.querySelectorAll(DRAWN)));
  let right = rightOf(parts);
  if (!Number.isFinite(right)) right = rightOf(Array.from(dom.querySelectorAll(".qn-picture-frame, .qn-picture-missing, .qn-media-fail")));
  return Number.isFinite(right) ? right : dom.getBoundingClientRect().right;
}

function topLevelAt(view: EditorView, y: number): { node: PMNode; pos: number; dom: HTMLElement } | null {
  const box = view.dom.getBoundingClientRect();
  const hit = view.posAtCoords({ left: box.left + 4, top: y });
  if (!hit) return null;
  const $pos = view.state.doc.resolve(hit.inside >= 0 ? hit.inside : hit.pos);
  const pos = $pos.depth >= 1 ? $pos.before(1) : hit.inside >= 0 ? hit.inside : -1;
  if (pos < 0) return null;
  const node = view.state.doc.nodeAt(pos);
  const dom = view.nodeDOM(pos);
  return node && dom instanceof HTMLElement ? { node, pos, dom } : null;
}

/** A plain click on the page beside a block, or in the blank under a code block. */
function clickBeside(view: EditorView, event: MouseEvent): Selection | null {
  const target = event.target as HTMLElement | null;
  if (!target) return null;
  const onPage = target === view.dom || !view.dom.contains(target) || !!target.closest(".tableWrapper") || !!target.closest("[contenteditable=false]");
  if (!onPage) return null;
  const found = topLevelAt(view, event.clientY);
  if (!found) return null;
  const { node, pos, dom } = found;
  const rect = dom.getBoundingClientRect();
  if (BLOCK_END_TYPES.has(node.type.name) && event.clientY >= rect.top && event.clientY <= rect.bottom && event.clientX > drawnRight(dom)) {
    return blockEndAfter(view.state.doc, pos);
  }
  // the blank under a code block, nearer to it than to the next block
  const index = view.state.doc.resolve(pos).index(0);
  const code = node.type.name === "codeBlock" ? { node, pos, rect } : null;
  if (code && event.clientY > rect.bottom) {
    const nextDom = index + 1 < view.state.doc.childCount ? view.nodeDOM(pos + node.nodeSize) : null;
    const nextTop = nextDom instanceof HTMLElement ? nextDom.getBoundingClientRect().top : Infinity;
    if (event.clientY < nextTop && event.clientY - rect.bottom <= nextTop - event.clientY + CODE_SLACK_PX) {
      return TextSelection.create(view.state.doc, pos + node.nodeSize - 1);
    }
  }
  return null;
}

/** Places the caret (or the cursor under a code block) for a plain left click; true when used. */
function pointerDown(view: EditorView, event: MouseEvent): boolean {
  if (!view.editable || event.button !== 0 || event.ctrlKey || event.metaKey || event.shiftKey || event.altKey) return false;
  const sel = clickBeside(view, event);
  if (!sel) return false;
  event.preventDefault();
  view.focus();
  view.dispatch(view.state.tr.setSelection(sel));
  return true;
}

/** The drawn caret: a thin bar beside the block, placed in the page's own box. Clicks on the
 *  page around the text (outside the editable element) are also watched here. */
class CaretDrawing {
  private el: HTMLElement;
  private host: HTMLElement | null;
  private onHostDown = (event: MouseEvent) => {
    if (!this.view.dom.contains(event.target as Node)) pointerDown(this.view, event);
  };

  constructor(private view: EditorView) {
    this.el = document.createElement("div");
    this.el.className = "qn-block-caret";
    this.el.hidden = true;
    this.host = view.dom.parentElement;
    this.host?.append(this.el);
    this.host?.addEventListener("mousedown", this.onHostDown);
    this.update();
  }

  update() {
    const sel = this.view.state.selection;
    const host = this.view.dom.parentElement;
    if (!(sel instanceof BlockEndSelection) || !host || !this.view.editable) {
      this.el.hidden = true;
      return;
    }
    const dom = this.view.nodeDOM(sel.head - sel.block.nodeSize);
    if (!(dom instanceof HTMLElement)) {
      this.el.hidden = true;
      return;
    }
    const box = host.getBoundingClientRect();
    const rect = dom.getBoundingClientRect();
    const height = Math.min(rect.height, 28);
    this.el.style.left = `${drawnRight(dom) - box.left + CARET_GAP_PX}px`;
    this.el.style.top = `${rect.bottom - height - box.top}px`;
    this.el.style.height = `${height}px`;
    this.el.hidden = false;
  }

  destroy() {
    this.host?.removeEventListener("mousedown", this.onHostDown);
    this.el.remove();
  }
}

export const BlockEnd = Extension.create({
  name: "blockEnd",
  priority: 1150,
  addProseMirrorPlugins() {
    const editor = this.editor;
    return [
      new Plugin({
        key: new PluginKey("blockEnd"),
        view: (view) => new CaretDrawing(view),
        props: {
          handleKeyDown(view, event) {
            if (!editor.isEditable || event.ctrlKey || event.metaKey || event.altKey || event.shiftKey) return false;
            const tr = blockEndKey(view.state, event.key);
            if (!tr) return false;
            view.dispatch(tr);
            return true;
          },
          handleTextInput(view, _from, _to, text) {
            if (!editor.isEditable) return false;
            const tr = blockEndText(view.state, text);
            if (!tr) return false;
            view.dispatch(tr);
            return true;
          },
          handleDOMEvents: {
            mousedown: (view, event) => pointerDown(view, event),
            beforeinput(view, event) {
              // typing arrives as input events in some engines: handled as text typed at the caret
              const e = event as InputEvent;
              if (!editor.isEditable || !(view.state.selection instanceof BlockEndSelection)) return false;
              if (e.inputType !== "insertText" || !e.data) return false;
              const tr = blockEndText(view.state, e.data);
              if (!tr) return false;
              e.preventDefault();
              view.dispatch(tr);
              return true;
            },
          },
        },
      }),
    ];
  },
});
