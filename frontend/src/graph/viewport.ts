import type { Bounds } from "./simulation";

export interface View {
  x: number;
  y: number;
  k: number;
}

/** The pan and scale that fit the bounds into a canvas of the given size. */
export function fitView(bounds: Bounds, width: number, height: number, compact: boolean): View {
  const margin = compact ? 24 : 60;
  const spanX = Math.max(1, bounds.maxX - bounds.minX);
  const spanY = Math.max(1, bounds.maxY - bounds.minY);
  const raw = Math.min((width - 2 * margin) / spanX, (height - 2 * margin) / spanY);
  const k = Math.min(compact ? 1.6 : 2.2, Math.max(0.05, raw));
  const cx = (bounds.minX + bounds.maxX) / 2;
  const cy = (bounds.minY + bounds.maxY) / 2;
  return { x: width / 2 - cx * k, y: height / 2 - cy * k, k };
}

/** Wheel zoom factor: line and page deltas zoom faster; Ctrl (pinch) faster than plain pixels. */
export function wheelFactor(deltaY: number, deltaMode: number, ctrlKey: boolean): number {
  if (deltaMode !== 0) return Math.exp(-deltaY * 0.05);
  return Math.exp(-deltaY * (ctrlKey ? 0.01 : 0.0015));
}

/** The view zoomed by a factor around a screen point, which stays over the same world point. */
export function zoomAt(view: View, factor: number, px: number, py: number): View {
  const k = Math.min(8, Math.max(0.05, view.k * factor));
  const wx = (px - view.x) / view.k;
  const wy = (py - view.y) / view.k;
  return { x: px - wx * k, y: py - wy * k, k };
}
