// Page zoom: one factor per window between 0.25 and 5, stored in preferences, published as
// `--page-zoom` on the root element (the page view scales its scrolling surface by it),
// changed by keys, Ctrl+wheel and pinch gestures, and shown by the zoom badge.
import { getZoom, primaryModifier, setZoom, ZOOM_MAX, ZOOM_MIN } from "../api";

export const ZOOM_LEVELS = [0.25, 0.33, 0.5, 0.67, 0.75, 0.8, 0.9, 1, 1.1, 1.25, 1.5, 1.75, 2, 2.5, 3, 4, 5];

const clamp = (f: number) => Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, f));
const round2 = (f: number) => Math.round(f * 100) / 100;

export function zoomStepIn(factor: number): number {
  return ZOOM_LEVELS.find((level) => level > factor + 0.001) ?? ZOOM_MAX;
}
export function zoomStepOut(factor: number): number {
  const below = ZOOM_LEVELS.filter((level) => level < factor - 0.001);
  return below.length ? below[below.length - 1] : ZOOM_MIN;
}
/** Multiplies a running factor for a small wheel delta; near 1 it snaps to exactly 1. */
export function continuousZoom(running: number, deltaY: number): number {
  const next = clamp(running * Math.exp(-deltaY * 0.003));
  return Math.abs(next - 1) <= 0.035 ? 1 : next;
}

let applied = 1;
let pending: number | null = null;
let frame: number | null = null;
let pendingSilent = false;
let lastPointerY: number | null = null;

type BadgeListener = (factor: number) => void;
const badgeListeners = new Set<BadgeListener>();
/** Subscribes to badge showings; returns the unsubscribe function. */
export function onZoomBadge(listener: BadgeListener): () => void {
  badgeListeners.add(listener);
  return () => badgeListeners.delete(listener);
}
function showBadge(factor: number): void {
  for (const listener of badgeListeners) listener(factor);
}

/** The factor in effect (or about to be, within this frame). */
export function currentZoom(): number {
  return pending ?? applied;
}

/** Sets the factor; the change is applied once on the next animation frame. */
export function setZoomFactor(factor: number, options: { silent?: boolean } = {}): void {
  const next = round2(clamp(factor));
  if (next === currentZoom()) {
    if (!options.silent) showBadge(next);
    return;
  }
  pending = next;
  pendingSilent = options.silent ?? false;
  if (frame === null) frame = requestAnimationFrame(applyPending);
}

function applyPending(): void {
  frame = null;
  if (pending === null) return;
  const next = pending;
  const silent = pendingSilent;
  pending = null;
  const previous = applied;
  applied = next;
  keepReadingPosition(previous, next, () => document.documentElement.style.setProperty("--page-zoom", String(next)));
  setZoom(next);
  if (!silent) showBadge(next);
}

function caretRect(surface: HTMLElement): DOMRect | null {
  const selection = window.getSelection();
  if (!selection || selection.rangeCount === 0) return null;
  const range = selection.getRangeAt(0);
  if (!surface.contains(range.startContainer)) return null;
  const rects = range.getClientRects();
  const rect = rects.length ? rects[0] : range.getBoundingClientRect();
  return rect && (rect.height > 0 || rect.top !== 0) ? rect : null;
}

/** Applies the new factor while keeping what the reader looks at in place. */
function keepReadingPosition(previous: number, next: number, apply: () => void): void {
  const surface = document.querySelector<HTMLElement>(".page-zoom-scroll");
  if (!surface) {
    apply();
    return;
  }
  const box = surface.getBoundingClientRect();
  const caret = caretRect(surface);
  const pointerY = lastPointerY === null ? null : Math.min(box.bottom, Math.max(box.top, lastPointerY));
  if (surface.classList.contains("wrap-on")) {
    const caretVisible = caret !== null && caret.top >= box.top && caret.top <= box.top + surface.clientHeight;
    const anchorY = caretVisible ? caret!.top : pointerY ?? box.top;
    const blocks = Array.from(surface.querySelectorAll<HTMLElement>(".ProseMirror > *"));
    let block: HTMLElement | null = null;
    for (const candidate of blocks) {
      if (candidate.getBoundingClientRect().top <= anchorY) block = candidate;
      else break;
    }
    if (!block) {
      apply();
      surface.scrollLeft = 0;
      return;
    }
    const before = block.getBoundingClientRect();
    const fraction = before.height > 0 ? (anchorY - before.top) / before.height : 0;
    apply();
    surface.scrollLeft = 0;
    if (caretVisible) {
      const after = caretRect(surface);
      if (after) surface.scrollTop += after.top - anchorY;
    } else {
      const after = block.getBoundingClientRect();
      surface.scrollTop += after.top + fraction * after.height - anchorY;
    }
    return;
  }
  const style = getComputedStyle(surface);
  const padLeft = parseFloat(style.paddingLeft) || 0;
  const padTop = parseFloat(style.paddingTop) || 0;
  const caretInside = caret !== null && caret.left >= box.left && caret.left <= box.right && caret.top >= box.top && caret.top <= box.bottom;
  const anchorX = caretInside ? caret!.left - box.left : 0;
  const anchorY = caretInside ? caret!.top - box.top : pointerY !== null ? pointerY - box.top : 0;
  const ratio = next / previous;
  const left = (surface.scrollLeft + anchorX - padLeft) * ratio + padLeft - anchorX;
  const top = (surface.scrollTop + anchorY - padTop) * ratio + padTop - anchorY;
  apply();
  surface.scrollLeft = left;
  surface.scrollTop = top;
}

let installed = false;

/** Installs the zoom keys, Ctrl+wheel and pinch handlers once per window. */
export function installZoomHandlers(): void {
  if (installed) return;
  installed = true;
  const stored = getZoom();
  if (stored !== 1) setZoomFactor(stored, { silent: true });

  let lastWheel = 0;
  let running = 1;
  window.addEventListener(
    "wheel",
    (event) => {
      if (!primaryModifier(event)) return;
      event.preventDefault();
      lastPointerY = event.clientY;
      if (event.deltaMode !== 0 || Math.abs(event.deltaY) >= 50) {
        if (event.deltaY === 0) return;
        setZoomFactor(event.deltaY < 0 ? zoomStepIn(currentZoom()) : zoomStepOut(currentZoom()));
        return;
      }
      const now = performance.now();
      if (now - lastWheel > 400) running = currentZoom();
      lastWheel = now;
      running = continuousZoom(running, event.deltaY);
      setZoomFactor(running);
    },
    { passive: false },
  );

  // Pinch gestures (Apple platforms' gesture events).
  let gestureStart = 1;
  window.addEventListener("gesturestart", (event) => {
    event.preventDefault();
    gestureStart = currentZoom();
  });
  window.addEventListener("gesturechange", (event) => {
    event.preventDefault();
    const scale = (event as Event & { scale?: number }).scale ?? 1;
    const next = clamp(gestureStart * scale);
    setZoomFactor(Math.abs(next - 1) <= 0.035 ? 1 : next);
  });

  window.addEventListener("keydown", (event) => {
    if (!primaryModifier(event) || event.altKey) return;
    if (event.key === "=" || event.key === "+") {
      event.preventDefault();
      setZoomFactor(zoomStepIn(currentZoom()));
    } else if (event.key === "-") {
      event.preventDefault();
      setZoomFactor(zoomStepOut(currentZoom()));
    } else if (event.key === "0") {
      event.preventDefault();
      setZoomFactor(1);
    }
  });
}

/** Forgets the window's zoom state (tests). */
export function resetZoomForTests(): void {
  applied = 1;
  pending = null;
  if (frame !== null) cancelAnimationFrame(frame);
  frame = null;
}
