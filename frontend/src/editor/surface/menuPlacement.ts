// Where a caret menu goes: under the caret, or above it when there is not enough room below,
// kept 8 pixels inside the window.
export function placeMenu(
  caret: { left: number; top: number; bottom: number },
  size: { width: number; height: number },
  viewport: { width: number; height: number },
): { left: number; top: number } {
  const margin = 8;
  const below = caret.bottom + 4;
  const fitsBelow = below + size.height <= viewport.height - margin;
  const top = fitsBelow ? below : Math.max(margin, caret.top - 4 - size.height);
  const left = Math.max(margin, Math.min(caret.left, viewport.width - margin - size.width));
  return { left, top };
}
