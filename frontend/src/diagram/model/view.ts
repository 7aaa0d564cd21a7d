// The canvas view: a translation and a zoom clamped to 0.2–4.
import type { Box, Point } from "./types";

export interface View {
  x: number;
  y: number;
  zoom: number;
}

export const MIN_ZOOM = 0.2;
export const MAX_ZOOM = 4;

export function clampZoom(z: number): number {
  return Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, z));
}

/** Zooms about a screen point, keeping the diagram point under it in place. */
export function zoomAbout(v: View, screen: Point, zoom: number): View {
  const z = clampZoom(zoom);
  const wx = (screen.x - v.x) / v.zoom;
  const wy = (screen.y - v.y) / v.zoom;
  return { zoom: z, x: screen.x - wx * z, y: screen.y - wy * z };
}

/** Ctrl+wheel zoom factor. */
export function wheelZoom(v: View, screen: Point, deltaY: number): View {
  return zoomAbout(v, screen, v.zoom * Math.exp(-0.0015 * deltaY));
}

/** The box scaled into the canvas less `margin` pixels, at most `maxZoom`, centred; 1:1 at the origin when there is nothing. */
export function fitView(box: Box | null, canvas: { w: number; h: number }, margin: number, maxZoom: number): View {
  if (!box) return { x: 0, y: 0, zoom: 1 };
  const zoom = clampZoom(Math.min(maxZoom, (canvas.w - margin) / Math.max(1, box.w), (canvas.h - margin) / Math.max(1, box.h)));
  return { zoom, x: canvas.w / 2 - (box.x + box.w / 2) * zoom, y: canvas.h / 2 - (box.y + box.h / 2) * zoom };
}

/** The view on first opening: 1:1 at the origin when the content fits with 20 pixels to spare, else fitted at most 1:1. */
export function initialView(box: Box | null, canvas: { w: number; h: number }): View {
  if (!box || (box.x >= 0 && box.y >= 0 && box.x + box.w <= canvas.w - 20 && box.y + box.h <= canvas.h - 20)) return { x: 0, y: 0, zoom: 1 };
  return fitView(box, canvas, 40, 1);
}
