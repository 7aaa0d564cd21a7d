// Where a menu goes so that all of it stays on screen, as a desktop application's menus do: a
// menu opens down and to the right of where it was asked for, and turns up or to the left, or
// moves along the edge, where that side lacks room. A submenu opens beside its row, on the left
// when the right lacks room, and moves up to end above the bottom edge. Pure functions of boxes
// in window coordinates; `visibleBounds` reads the room a menu element has in the page.

export interface Box {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

export interface Size {
  width: number;
  height: number;
}

/** What a menu opens from: the button it drops from, or the pointer (a context menu). */
export type MenuAnchor = { kind: "button"; box: Box } | { kind: "point"; x: number; y: number };

export interface MenuPlace {
  left: number;
  top: number;
  /** Set when the menu is taller than the room it has: it then scrolls. */
  maxHeight: number | null;
  /** Opened above its button or pointer. */
  upward: boolean;
}

export interface SubmenuPlace {
  side: "right" | "left";
  /** Where the submenu's top stands, relative to its row's top. */
  offsetTop: number;
}

/** Room kept between a menu and the edge of the window. */
export const EDGE_MARGIN = 8;
/** The gap between a button and the menu it drops. */
const BUTTON_GAP = 4;
/** How far a submenu reaches back over its row. */
export const SUBMENU_OVERLAP = 4;

interface Span {
  start: number;
  size: number;
  flipped: boolean;
}

/**
 * A span of `size` along one axis between `lo` and `hi`: starting at `forward` when it fits
 * there, else ending at `backward`; when neither fits, on the side with more room, moved inside
 * the bounds, or filling them when it is larger than they are.
 */
function fit(forward: number, backward: number, size: number, lo: number, hi: number): Span {
  if (forward >= lo && forward + size <= hi) return { start: forward, size, flipped: false };
  if (backward - size >= lo && backward <= hi) return { start: backward - size, size, flipped: true };
  const flipped = Math.min(backward, hi) - lo > hi - Math.max(forward, lo);
  if (size >= hi - lo) return { start: lo, size: Math.max(0, hi - lo), flipped };
  const start = flipped ? backward - size : forward;
  return { start: Math.min(Math.max(start, lo), hi - size), size, flipped };
}

const clamp = (value: number, lo: number, hi: number) => Math.max(lo, Math.min(value, hi));

/** Places a menu of `menu` size opened from `anchor` inside `bounds`. */
export function placeMenu(anchor: MenuAnchor, menu: Size, bounds: Box): MenuPlace {
  const vertical =
    anchor.kind === "button"
      ? fit(anchor.box.bottom + BUTTON_GAP, anchor.box.top - BUTTON_GAP, menu.height, bounds.top, bounds.bottom)
      : fit(anchor.y, anchor.y, menu.height, bounds.top, bounds.bottom);
  // A dropped menu lines up with its button's right edge; a context menu starts at the pointer.
  const left =
    anchor.kind === "button"
      ? clamp(anchor.box.right - menu.width, bounds.left, Math.max(bounds.left, bounds.right - menu.width))
      : fit(anchor.x, anchor.x, menu.width, bounds.left, bounds.right).start;
  return { left, top: vertical.start, maxHeight: vertical.size < menu.height ? vertical.size : null, upward: vertical.flipped };
}

/** Places a submenu of `menu` size beside its `row` inside `bounds`. */
export function placeSubmenu(row: Box, menu: Size, bounds: Box): SubmenuPlace {
  const across = fit(row.right - SUBMENU_OVERLAP, row.left + SUBMENU_OVERLAP, menu.width, bounds.left, bounds.right);
  const top = menu.height >= bounds.bottom - bounds.top ? bounds.top : clamp(row.top, bounds.top, bounds.bottom - menu.height);
  return { side: across.flipped ? "left" : "right", offsetTop: top - row.top };
}

const shows = (overflow: string) => overflow === "visible" || overflow === "";

/**
 * The part of the window in which `element`'s content can be seen, less the edge margin: the
 * window cut by every enclosing box that clips its overflow, up to the first box fixed to the
 * window (nothing around such a box clips it).
 */
export function visibleBounds(element: Element): Box {
  const box = { left: 0, top: 0, right: window.innerWidth, bottom: window.innerHeight };
  for (let at: Element | null = element; at; at = at.parentElement) {
    const style = getComputedStyle(at);
    // One axis that does not show its overflow makes the other one clip as well.
    if (at !== element && (!shows(style.overflowX) || !shows(style.overflowY))) {
      const r = at.getBoundingClientRect();
      box.left = Math.max(box.left, r.left);
      box.top = Math.max(box.top, r.top);
      box.right = Math.min(box.right, r.right);
      box.bottom = Math.min(box.bottom, r.bottom);
    }
    if (style.position === "fixed") break;
  }
  return { left: box.left + EDGE_MARGIN, top: box.top + EDGE_MARGIN, right: box.right - EDGE_MARGIN, bottom: box.bottom - EDGE_MARGIN };
}
