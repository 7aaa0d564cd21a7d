// The trimming box of a drawing: the bounding box of its non-transparent pixels plus a margin,
// clamped to the drawing.

export interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** `rgba` holds width × height pixels of four bytes; null when nothing is drawn. */
export function trimBox(rgba: ArrayLike<number>, width: number, height: number, margin: number): Box | null {
  let minX = width, minY = height, maxX = -1, maxY = -1;
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      if (rgba[(y * width + x) * 4 + 3] === 0) continue;
      if (x < minX) minX = x;
      if (x > maxX) maxX = x;
      if (y < minY) minY = y;
      if (y > maxY) maxY = y;
    }
  }
  if (maxX < 0) return null;
  const m = Math.max(0, Math.round(margin));
  const x = Math.max(0, minX - m);
  const y = Math.max(0, minY - m);
  return { x, y, width: Math.min(width, maxX + 1 + m) - x, height: Math.min(height, maxY + 1 + m) - y };
}
