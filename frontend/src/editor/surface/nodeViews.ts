// Node views of pictures and media: pictures load from the assets folder, can be resized by
// their corners, rotated by a round handle (with snapping), cropped and resampled, signatures
// dragged anywhere, and they say so when their file is missing; media show a player or why the
// file cannot be played.
import type { Editor } from "@tiptap/core";
import { Image, Media, Shape } from "../markdown/schema";
import type { Node as PMNode } from "@tiptap/pm/model";
import type { NodeView, EditorView } from "@tiptap/pm/view";
import { NodeSelection } from "@tiptap/pm/state";
import type { ContextRef } from "./context";
import { pictureName, pointerAngle, resizedWidth, resolveMediaSrc, snapAngle } from "./pictureGeometry";
import { pageZoom } from "./zoom";
import { cropPlan, drawPng, openCropOverlay, resampleWidth, type Region } from "./pictureEdit";
import { ShapeView } from "./shapeView";

const RETRY_MS = 200;

function el<K extends keyof HTMLElementTagNameMap>(tag: K, cls?: string, text?: string): HTMLElementTagNameMap[K] {
  const e = document.createElement(tag);
  if (cls) e.className = cls;
  if (text !== undefined) e.textContent = text;
  return e;
}

/** Loads a resolved address into `apply`, asking again while the assets folder is unknown. */
function whenResolved(ctx: ContextRef, src: string, kind: "picture" | "media", apply: (url: string | null) => void): () => void {
  let timer: ReturnType<typeof setTimeout> | null = null;
  const attempt = () => {
    const url = resolveMediaSrc(src, ctx.current.assetsDir, kind);
    if (url !== null || /^data:/i.test(src.trim())) apply(url);
    else timer = setTimeout(attempt, RETRY_MS);
  };
  attempt();
  return () => timer && clearTimeout(timer);
}

class PictureView implements NodeView {
  dom: HTMLElement;
  private img: HTMLImageElement;
  private missing: HTMLElement;
  private stop: () => void = () => {};
  private src = "";
  private frame: HTMLElement;
  private closeCrop: (() => void) | null = null;

  constructor(private node: PMNode, private view: EditorView, private getPos: () => number | undefined, private editor: Editor, private ctx: ContextRef) {
    this.dom = el("div", "qn-picture");
    this.dom.contentEditable = "false";
    const frame = (this.frame = el("div", "qn-picture-frame"));
    this.img = el("img");
    this.img.draggable = false;
    this.missing = el("div", "qn-picture-missing");
    this.missing.hidden = true;
    this.img.addEventListener("error", () => {
      this.img.hidden = true;
      this.missing.hidden = false;
    });
    this.img.addEventListener("load", () => {
      this.img.hidden = false;
      this.missing.hidden = true;
    });
    this.img.addEventListener("pointerdown", (e) => this.dragSignature(e));
    frame.append(this.img, this.missing);
    for (const corner of ["nw", "ne", "sw", "se"]) frame.append(this.handle(corner));
    frame.append(this.rotateHandle());
    this.dom.append(this.tools(), frame);
    this.render();
  }

  private render() {
    const a = this.node.attrs;
    if (a.src !== this.src) {
      this.src = String(a.src ?? "");
      this.stop();
      this.missing.textContent = `${pictureName(this.src)} source not found`;
      this.stop = whenResolved(this.ctx, this.src, "picture", (url) => {
        if (url) this.img.src = url;
        else this.img.dispatchEvent(new Event("error"));
      });
    }
    this.img.alt = String(a.alt ?? "");
    this.img.title = this.isSignature() ? "Drag to move the signature — place it on top of anything" : "";
    this.img.style.width = a.width ? `${a.width}px` : "";
    this.img.style.transform = a.rotate ? `rotate(${a.rotate}deg)` : "";
    const signature = this.isSignature();
    const offset = Number(a.dx) || Number(a.dy);
    this.dom.classList.toggle("is-floating", signature || !!offset);
    if (offset) {
      const col = this.view.dom.clientWidth || 0;
      const scale = a.refW > 0 && col > 0 ? col / a.refW : 1;
      this.dom.style.transform = `translate(${(Number(a.dx) || 0) * scale}px, ${(Number(a.dy) || 0) * scale}px)`;
    } else this.dom.style.transform = "";
  }

  private setAttrs(attrs: Record<string, unknown>) {
    const pos = this.getPos();
    if (pos === undefined) return;
    const tr = this.view.state.tr.setNodeMarkup(pos, undefined, { ...this.node.attrs, ...attrs });
    tr.setSelection(NodeSelection.create(tr.doc, pos));
    this.view.dispatch(tr);
  }

  private tools(): HTMLElement {
    const bar = el("div", "qn-picture-tools");
    const button = (text: string, title: string, run: () => void) => {
      const b = el("button", "", text);
      b.type = "button";
      b.title = title;
      b.addEventListener("mousedown", (e) => e.preventDefault());
      b.addEventListener("click", (e) => {
        e.preventDefault();
        if (this.editor.isEditable) run();
      });
      bar.append(b);
    };
    button("⟳ 90°", "Rotate by 90°", () => this.setAttrs({ rotate: ((Number(this.node.attrs.rotate) || 0) + 90) % 360 }));
    button("Crop", "Crop", () => this.startCrop());
    button("Resample", "Resample to current size (reduces resolution)", () => void this.resample().catch(() => {}));
    button("Reset", "Reset size, rotation & position", () => this.setAttrs({ width: null, rotate: 0, dx: 0, dy: 0, refW: 0 }));
    button("✕", "Delete", () => {
      const pos = this.getPos();
      if (pos !== undefined) this.view.dispatch(this.view.state.tr.delete(pos, pos + this.node.nodeSize));
    });
    return bar;
  }

  private isSignature(): boolean {
    return /signature/i.test(this.src);
  }

  /** Saves new picture bytes as an asset and shows them in this picture. */
  private async replacePixels(bytes: Uint8Array, attrs: Record<string, unknown>): Promise<void> {
    const path = await this.ctx.current.saveAsset(bytes, "png");
    if (this.getPos() !== undefined) this.setAttrs({ src: path, ...attrs });
  }

  private startCrop() {
    if (this.closeCrop || !this.img.naturalWidth) return;
    this.dom.classList.add("is-cropping");
    this.img.style.transform = "";
    this.closeCrop = openCropOverlay({
      frame: this.frame,
      img: this.img,
      apply: async (region: Region) => {
        const drawn = this.img.getBoundingClientRect().width / pageZoom(this.dom);
        const plan = cropPlan(region, drawn, this.img.naturalWidth);
        if (!plan) return;
        await this.replacePixels(await drawPng(this.img, plan.cut, plan.cut.w, plan.cut.h), { width: plan.width, rotate: 0 });
      },
      onClose: () => {
        this.closeCrop = null;
        this.dom.classList.remove("is-cropping");
        this.render();
      },
    });
  }

  private async resample() {
    const nw = this.img.naturalWidth;
    const nh = this.img.naturalHeight;
    if (!nw || !nh) return;
    const width = resampleWidth(this.img.offsetWidth, nw);
    const bytes = await drawPng(this.img, { x: 0, y: 0, w: nw, h: nh }, width, Math.round((width * nh) / nw));
    await this.replacePixels(bytes, { width });
  }

  /** A signature follows the pointer; on release a changed place is kept with the column width. */
  private dragSignature(e: PointerEvent) {
    if (!this.isSignature() || !this.editor.isEditable || e.button !== 0 || this.closeCrop) return;
    e.preventDefault();
    e.stopPropagation();
    const a = this.node.attrs;
    const zoom = pageZoom(this.dom);
    const col = this.view.dom.clientWidth || 0;
    const scale = a.refW > 0 && col > 0 ? col / a.refW : 1;
    const startX = (Number(a.dx) || 0) * scale;
    const startY = (Number(a.dy) || 0) * scale;
    let dx = startX;
    let dy = startY;
    const move = (ev: PointerEvent) => {
      dx = Math.round(startX + (ev.clientX - e.clientX) / zoom);
      dy = Math.round(startY + (ev.clientY - e.clientY) / zoom);
      this.dom.style.transform = `translate(${dx}px, ${dy}px)`;
    };
    const up = () => {
      window.removeEventListener("pointermove", move);
      window.removeEventListener("pointerup", up);
      if (dx !== Math.round(startX) || dy !== Math.round(startY)) this.setAttrs({ dx, dy, refW: col });
      else {
        const pos = this.getPos();
        if (pos !== undefined) this.view.dispatch(this.view.state.tr.setSelection(NodeSelection.create(this.view.state.doc, pos)));
      }
    };
    window.addEventListener("pointermove", move);
    window.addEventListener("pointerup", up);
  }

  private handle(corner: string): HTMLElement {
    const h = el("span", `qn-picture-handle is-${corner}`);
    h.addEventListener("pointerdown", (e) => {
      if (!this.editor.isEditable) return;
      e.preventDefault();
      e.stopPropagation();
      const startX = e.clientX;
      const start = Number(this.node.attrs.width) || this.img.getBoundingClientRect().width / pageZoom(this.dom);
      const zoom = pageZoom(this.dom);
      const left = corner.endsWith("w");
      let width = start;
      const move = (ev: PointerEvent) => {
        width = resizedWidth(start, ev.clientX - startX, zoom, left);
        this.img.style.width = `${width}px`;
      };
      const up = () => {
        window.removeEventListener("pointermove", move);
        window.removeEventListener("pointerup", up);
        if (width !== start) this.setAttrs({ width });
      };
      window.addEventListener("pointermove", move);
      window.addEventListener("pointerup", up);
    });
    return h;
  }

  private rotateHandle(): HTMLElement {
    const h = el("span", "qn-picture-rotate");
    h.title = "Rotate (Shift: 15° steps, Alt: no snapping)";
    h.addEventListener("pointerdown", (e) => {
      if (!this.editor.isEditable) return;
      e.preventDefault();
      e.stopPropagation();
      const r = this.img.getBoundingClientRect();
      const cx = r.left + r.width / 2;
      const cy = r.top + r.height / 2;
      const label = el("span", "qn-picture-angle");
      this.dom.append(label);
      let angle = Number(this.node.attrs.rotate) || 0;
      const move = (ev: PointerEvent) => {
        angle = snapAngle(pointerAngle(cx, cy, ev.clientX, ev.clientY), { alt: ev.altKey, shift: ev.shiftKey });
        this.img.style.transform = `rotate(${angle}deg)`;
        label.textContent = `${angle}°`;
        label.classList.toggle("is-right", angle % 90 === 0);
      };
      const up = () => {
        window.removeEventListener("pointermove", move);
        window.removeEventListener("pointerup", up);
        label.remove();
        this.setAttrs({ rotate: angle });
      };
      window.addEventListener("pointermove", move);
      window.addEventListener("pointerup", up);
    });
    return h;
  }

  update(node: PMNode): boolean {
    if (node.type !== this.node.type) return false;
    this.node = node;
    this.render();
    return true;
  }

  selectNode() {
    this.dom.classList.add("is-selected");
  }

  deselectNode() {
    this.dom.classList.remove("is-selected");
  }

  stopEvent(event: Event): boolean {
    if (event.target === this.img && this.isSignature() && /^(pointer|mouse|drag)/.test(event.type)) return true;
    return (event.target as Element).closest?.(".qn-picture-tools, .qn-picture-handle, .qn-picture-rotate, .qn-crop, .qn-crop-bar") !== null;
  }

  ignoreMutation() {
    return true;
  }

  destroy() {
    this.stop();
    this.closeCrop?.();
  }
}

const PLAYABLE_HINT = " — the built-in player supports MP4 (H.264), WebM, and Ogg. Convert it to one of those, or the file may have been moved.";

class MediaView implements NodeView {
  dom: HTMLElement;
  private stop: () => void;

  constructor(node: PMNode, ctx: ContextRef) {
    this.dom = el("div", "qn-media");
    this.dom.contentEditable = "false";
    const src = String(node.attrs.src ?? "");
    const name = pictureName(src);
    const player = el(node.attrs.kind === "audio" ? "audio" : "video");
    player.controls = true;
    player.preload = "metadata";
    const caption = el("div", "qn-media-name", name);
    const fail = () => {
      const ext = /\.([a-z0-9]+)$/i.exec(name)?.[1];
      this.dom.replaceChildren(el("div", "qn-media-fail", `${name}\nCan't play this file${ext ? ` (${ext})` : ""}${PLAYABLE_HINT}`));
    };
    player.addEventListener("error", fail);
    this.dom.append(player, caption);
    this.stop = whenResolved(ctx, src, "media", (url) => (url && !/^(https?|data):/i.test(url) ? (player.src = url) : fail()));
  }

  stopEvent(event: Event): boolean {
    return (event.target as Element).closest?.("video, audio") !== null;
  }

  ignoreMutation() {
    return true;
  }

  destroy() {
    this.stop();
  }
}

/** The picture and media nodes of the body schema with the surface's node views. */
export function viewedNodes(ctx: ContextRef) {
  return [
    Image.extend({
      addNodeView() {
        const editor = this.editor;
        return ({ node, view, getPos }) => new PictureView(node, view, getPos, editor, ctx);
      },
    }),
    Media.extend({
      addNodeView() {
        return ({ node }) => new MediaView(node, ctx);
      },
    }),
    Shape.extend({
      addNodeView() {
        const editor = this.editor;
        return ({ node, view, getPos }) => new ShapeView(node, view, getPos, editor);
      },
    }),
  ];
}
