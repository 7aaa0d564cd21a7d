// Reordering a notebook's pages by drag: a page moves only among pages with the same pinned
// state, before or after the row it is dropped on.
import type { NoteSummary } from "../../api";

/** The new order of ids, or null when the drop changes nothing or crosses the pinned line. */
export function movePage(pages: readonly NoteSummary[], fromId: string, toId: string, after: boolean): string[] | null {
  const from = pages.find((p) => p.id === fromId);
  const to = pages.find((p) => p.id === toId);
  if (!from || !to || fromId === toId || Boolean(from.pinned) !== Boolean(to.pinned)) return null;
  const ids = pages.map((p) => p.id).filter((id) => id !== fromId);
  const at = ids.indexOf(toId) + (after ? 1 : 0);
  ids.splice(at, 0, fromId);
  const before = pages.map((p) => p.id);
  return ids.every((id, i) => id === before[i]) ? null : ids;
}

export const PANEL_MIN = 128;
export const PANEL_DEFAULT = 224;
export const PANEL_COMPACT = 176;

/** A dragged width kept between the minimum and a quarter of the window. */
export function clampPanelWidth(width: number, windowWidth: number): number {
  return Math.round(Math.max(PANEL_MIN, Math.min(width, Math.max(PANEL_MIN, windowWidth / 4))));
}

/** The links panel: between 140 pixels (less when a fifth of the window is smaller) and a fifth. */
export function clampLinksWidth(width: number, windowWidth: number): number {
  const max = windowWidth / 5;
  const min = Math.min(140, max);
  return Math.round(Math.max(min, Math.min(width, max)));
}
