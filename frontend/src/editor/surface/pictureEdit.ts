// Editing a picture's pixels: cutting a region out of it and redrawing it at a smaller width,
// each giving PNG bytes to save as a new asset, and the crop overlay where the region is dragged.
import { pageZoom } from "./zoom";

/** The smallest region (drawn pixels, each side) a crop accepts. */
export const MIN_CROP_PX = 8;

export interface Region {
  x: number;
  y: number;
  w: number;
  h: number;
}

/** A region dragged from one point to another, kept inside a box of the given size. */
export function dragRegion(x0: number, y0: number, x1: number, y1: number, width: number, height: number): Region {
  const clamp = (v: number, max: number) => Math.max(0, Math.min(max, v));
  const ax = clamp(Math.min(x0, x1), width);
  const ay = clamp(Math.min(y0, y1), height);
  const bx = clamp(Math.max(x0, x1), width);
  const by = clamp(Math.max(y0, y1), height);
  return { x: ax, y: ay, w: bx - ax, h: by - ay };
}

/** The crop of a region drawn on a picture shown `drawnWidth` pixels wide: the region in the
 *  picture's natural pixels and the width to show the result at, or null when the region is too
 *  small to be meant. */
export function cropPlan(region: Region, drawnWidth: number, naturalWidth: number): { cut: Region; width: number } | null {
  if (region.w < MIN_CROP_PX || region.h < MIN_CROP_PX || drawnWidth <= 0 || naturalWidth <= 0) return null;
  const scale = naturalWidth / drawnWidth;
  const cut = {
    x: Math.round(region.x * scale),
    y: Math.round(region.y * scale),
    w: Math.max(1, Math.round(region.w * scale)),
    h: Math.max(1, Math.round(region.h * scale)),
  };
  return { cut, width: Math.round(Math.min(cut.w, region.w)) };
}

/** The width a picture is redrawn at: its drawn width, never more than its natural width. */
export function resampleWidth(drawnWidth: number, naturalWidth: number): number {
  return Math.max(1, Math.round(Math.min(drawnWidth, naturalWidth)));
}

function canvasPng(canvas: HTMLCanvasElement): Promise<Uint8Array> {
  return new Promise((resolve, reject) => {
    canvas.toBlob((blob) => {
      if (!blob) return reject(new Error("encode failed"));
      blob.arrayBuffer().then((b) => resolve(new Uint8Array(b)), reject);
    }, "image/png");
  });
}

/** The picture drawn onto a canvas of the given size from a region of its natural pixels. */
export function drawPng(img: HTMLImageElement, from: Region, width: number, height: number): Promise<Uint8Array> {
  const canvas = document.createElement("canvas");
  canvas.width = Math.max(1, Math.round(width));
  canvas.height = Math.max(1, Math.round(height));
  const g = canvas.getContext("2d");
  if (!g) return Promise.reject(new Error("encode failed"));
  g.imageSmoothingQuality = "high";
  g.drawImage(img, from.x, from.y, from.w, from.h, 0, 0, canvas.width, canvas.height);
  return canvasPng(canvas);
}

export interface CropOverlayOptions {
  /** The frame the picture is drawn in; the overlay covers it. */
  frame: HTMLElement;
  img: HTMLImageElement;
  /** Cuts the region (drawn pixels, relative to the picture) and stores the result. */
  apply: (region: Region) => Promise<void>;
  onClose: () => void;
}

/** Shows the crop overlay on a picture: drag a region, then "Apply" or "Cancel". Returns a
 *  function that removes it. */
export function openCropOverlay({ frame, img, apply, onClose }: CropOverlayOptions): () => void {
  const overlay = document.createElement("div");
  overlay.className = "qn-crop";
  const box = document.createElement("div");
  box.className = "qn-crop-region";
  box.hidden = true;
  const bar = document.createElement("div");
  bar.className = "qn-crop-bar";
  const hint = document.createElement("span");
  hint.textContent = "Drag a region, then apply";
  const applyBtn = document.createElement("button");
  applyBtn.type = "button";
  applyBtn.textContent = "Apply";
  const cancelBtn = document.createElement("button");
  cancelBtn.type = "button";
  cancelBtn.textContent = "Cancel";
  bar.append(hint, applyBtn, cancelBtn);
  overlay.append(box);
  frame.append(overlay, bar);
  let region: Region | null = null;

  const close = () => {
    overlay.remove();
    bar.remove();
    onClose();
  };
  overlay.addEventListener("pointerdown", (e) => {
    e.preventDefault();
    e.stopPropagation();
    const zoom = pageZoom(frame);
    const r = img.getBoundingClientRect();
    const w = r.width / zoom;
    const h = r.height / zoom;
    const x0 = (e.clientX - r.left) / zoom;
    const y0 = (e.clientY - r.top) / zoom;
    const move = (ev: PointerEvent) => {
      region = dragRegion(x0, y0, (ev.clientX - r.left) / zoom, (ev.clientY - r.top) / zoom, w, h);
      Object.assign(box.style, { left: `${region.x}px`, top: `${region.y}px`, width: `${region.w}px`, height: `${region.h}px` });
      box.hidden = false;
    };
    const up = () => {
      window.removeEventListener("pointermove", move);
      window.removeEventListener("pointerup", up);
    };
    window.addEventListener("pointermove", move);
    window.addEventListener("pointerup", up);
  });
  for (const b of [applyBtn, cancelBtn]) b.addEventListener("mousedown", (e) => e.preventDefault());
  cancelBtn.addEventListener("click", close);
  applyBtn.addEventListener("click", () => {
    if (!region || region.w < MIN_CROP_PX || region.h < MIN_CROP_PX) return close();
    hint.textContent = "Working…";
    applyBtn.disabled = cancelBtn.disabled = true;
    apply(region).catch(() => {}).finally(close);
  });
  return () => {
    overlay.remove();
    bar.remove();
  };
}
