// The shape block on the page: a framed block of paragraphs drawn with its variant's outline and
// moved by a grip (the offset is kept on release; a double click on the grip puts it back).
import type { Editor } from "@tiptap/core";
import type { Node as PMNode } from "@tiptap/pm/model";
import type { EditorView, NodeView, ViewMutationRecord } from "@tiptap/pm/view";
import { SHAPE_VARIANTS } from "../markdown/schema";
import { pageZoom } from "./zoom";

/** The offset after dragging by (mx, my) screen pixels from a start offset, at a page zoom. */
export function draggedOffset(start: { dx: number; dy: number }, mx: number, my: number, zoom: number): { dx: number; dy: number } {
  return { dx: Math.round(start.dx + mx / zoom), dy: Math.round(start.dy + my / zoom) };
}

export class ShapeView implements NodeView {
  dom: HTMLElement;
  contentDOM: HTMLElement;
  private grip: HTMLElement;

  constructor(private node: PMNode, private view: EditorView, private getPos: () => number | undefined, private editor: Editor) {
    this.dom = document.createElement("div");
    this.contentDOM = document.createElement("div");
    this.contentDOM.className = "shape-text";
    this.grip = document.createElement("span");
    this.grip.className = "qn-shape-grip";
    this.grip.contentEditable = "false";
    this.grip.title = "Drag to move the shape · double-click to put it back";
    this.grip.textContent = "⠿";
    this.grip.addEventListener("pointerdown", (e) => this.drag(e));
    this.grip.addEventListener("dblclick", (e) => {
      e.preventDefault();
      if (this.editor.isEditable && (Number(this.node.attrs.dx) || Number(this.node.attrs.dy))) this.store(0, 0);
    });
    this.dom.append(this.grip, this.contentDOM);
    this.render();
  }

  private render() {
    const variant = SHAPE_VARIANTS.includes(this.node.attrs.variant) ? this.node.attrs.variant : "rectangle";
    this.dom.className = `shape-node shape-${variant}`;
    this.dom.setAttribute("data-shape", variant);
    this.place(Number(this.node.attrs.dx) || 0, Number(this.node.attrs.dy) || 0);
  }

  private place(dx: number, dy: number) {
    // the translate property, so that a variant's own transform (a skew) is kept
    this.dom.style.translate = dx || dy ? `${dx}px ${dy}px` : "";
  }

  private store(dx: number, dy: number) {
    const pos = this.getPos();
    if (pos === undefined) return;
    this.view.dispatch(this.view.state.tr.setNodeMarkup(pos, undefined, { ...this.node.attrs, dx, dy }));
  }

  private drag(e: PointerEvent) {
    if (!this.editor.isEditable || e.button !== 0) return;
    e.preventDefault();
    e.stopPropagation();
    const zoom = pageZoom(this.dom);
    const start = { dx: Number(this.node.attrs.dx) || 0, dy: Number(this.node.attrs.dy) || 0 };
    let now = start;
    const move = (ev: PointerEvent) => {
      now = draggedOffset(start, ev.clientX - e.clientX, ev.clientY - e.clientY, zoom);
      this.place(now.dx, now.dy);
    };
    const up = () => {
      window.removeEventListener("pointermove", move);
      window.removeEventListener("pointerup", up);
      if (now.dx !== start.dx || now.dy !== start.dy) this.store(now.dx, now.dy);
    };
    window.addEventListener("pointermove", move);
    window.addEventListener("pointerup", up);
  }

  update(node: PMNode): boolean {
    if (node.type !== this.node.type) return false;
    this.node = node;
    this.render();
    return true;
  }

  stopEvent(event: Event): boolean {
    return event.target instanceof Node && this.grip.contains(event.target);
  }

  ignoreMutation(m: ViewMutationRecord): boolean {
    // the view's own changes to the frame and grip are not edits of the text
    return m.type === "attributes" ? m.target === this.dom : this.grip.contains(m.target);
  }
}
