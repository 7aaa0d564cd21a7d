// The storage panel's figures: category texts and colours, shares of the total and the ring
// chart's segments.
import type { StorageUsage } from "../api";

export interface CategoryLook {
  label: string;
  hint: string;
  unit: [string, string];
  light: string;
  dark: string;
}

export const CATEGORIES: Record<string, CategoryLook> = {
  pages: { label: "Pages", hint: "Pages that aren't inside a notebook", unit: ["page", "pages"], light: "#2a78d6", dark: "#3987e5" },
  notebooks: { label: "Notebooks", hint: "Notebooks together with the pages inside them", unit: ["notebook", "notebooks"], light: "#eb6834", dark: "#d95926" },
  images: { label: "Images", hint: "Pasted, uploaded and imported pictures", unit: ["image", "images"], light: "#1baf7a", dark: "#199e70" },
  media: { label: "Media", hint: "GIFs, video and audio", unit: ["file", "files"], light: "#eda100", dark: "#c98500" },
  trash: { label: "Recycle Bin", hint: "Deleted pages, notebooks, images and media, kept for 30 days", unit: ["item", "items"], light: "#e87ba4", dark: "#d55181" },
  other: { label: "Other", hint: "Backgrounds, settings and the search index", unit: ["file", "files"], light: "#008300", dark: "#008300" },
};
export const EMPTY_RING = { light: "#e1e0d9", dark: "#334155" };

export function lookOf(id: string): CategoryLook {
  return CATEGORIES[id] ?? { label: id, hint: "", unit: ["file", "files"], light: "#94a3b8", dark: "#64748b" };
}

export function sharePercent(bytes: number, total: number): number {
  return total > 0 ? (bytes / total) * 100 : 0;
}

/** "<1%" for a category with bytes under one per cent, else the whole percentage. */
export function shareText(bytes: number, total: number): string {
  const share = sharePercent(bytes, total);
  if (bytes > 0 && share < 1) return "<1%";
  return `${Math.round(share)}%`;
}

export const RING = { size: 200, radius: 74, stroke: 24 };
export const CIRCUMFERENCE = 2 * Math.PI * RING.radius;

export interface Segment {
  id: string;
  start: number;
  length: number;
}

/** The ring's segments: one per category with bytes, in the host's order. */
export function ringSegments(usage: Pick<StorageUsage, "total" | "categories">): Segment[] {
  const shown = usage.categories.filter((c) => c.bytes > 0);
  if (usage.total <= 0 || shown.length === 0) return [];
  const gap = shown.length > 1 ? 2 : 0;
  const segments: Segment[] = [];
  let before = 0;
  for (const category of shown) {
    const arc = (category.bytes / usage.total) * CIRCUMFERENCE;
    segments.push({ id: category.id, start: before + gap / 2, length: Math.max(arc - gap, 1.5) });
    before += arc;
  }
  return segments;
}

/** How far an active segment moves outward: 7 pixels along the direction of its middle. */
export function segmentOffset(segment: Segment): { x: number; y: number } {
  const angle = ((segment.start + segment.length / 2) / CIRCUMFERENCE) * 2 * Math.PI;
  // The ring is turned so that 0 is at the top and angles run clockwise.
  return { x: 7 * Math.sin(angle), y: -7 * Math.cos(angle) };
}
