// Fitting a drawing into the block in the page, and resizing the block by its grips.
import type { Box } from "../model/types";

/** The content bounds plus 20 units on every side, scaled by min(1, …) to fit and centred. */
export function fitInBlock(box: Box | null, width: number, height: number): { scale: number; x: number; y: number } {
  if (!box) return { scale: 1, x: 0, y: 0 };
  const pw = box.w + 40, ph = box.h + 40;
  const scale = Math.min(1, width / pw, height / ph);
  return { scale, x: width / 2 - (box.x + box.w / 2) * scale, y: height / 2 - (box.y + box.h / 2) * scale };
}

export type Grip = "e" | "w" | "s" | "se" | "sw";

/** The block's size and offset after dragging a grip by (dx, dy) pixels: width 200–4000, height
 *  120–3000, the left edge moving x between 0 and the right edge less 200. */
export function resizeBlock(start: { width: number; height: number; x: number }, grip: Grip, dx: number, dy: number): { width: number; height: number; x: number } {
  let { width, height, x } = start;
  const right = start.x + start.width;
  if (grip.includes("e")) width = Math.min(4000, Math.max(200, start.width + dx));
  if (grip.includes("w")) {
    x = Math.min(right - 200, Math.max(0, start.x + dx));
    width = Math.min(4000, right - x);
    x = right - width;
  }
  if (grip.includes("s")) height = Math.min(3000, Math.max(120, start.height + dy));
  return { width: Math.round(width), height: Math.round(height), x: Math.round(x) };
}
