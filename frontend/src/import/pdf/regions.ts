// Picture regions of a PDF page: the boxes where images are painted, cleaned of near
// duplicates, merged where they touch and filtered by size.

export interface Box {
  x0: number;
  y0: number;
  x1: number;
  y1: number;
}

const area = (b: Box) => Math.max(0, b.x1 - b.x0) * Math.max(0, b.y1 - b.y0);

function overlap(a: Box, b: Box): number {
  return area({ x0: Math.max(a.x0, b.x0), y0: Math.max(a.y0, b.y0), x1: Math.min(a.x1, b.x1), y1: Math.min(a.y1, b.y1) });
}

function near(a: Box, b: Box, gap: number): boolean {
  return a.x0 <= b.x1 + gap && b.x0 <= a.x1 + gap && a.y0 <= b.y1 + gap && b.y0 <= a.y1 + gap;
}

const union = (a: Box, b: Box): Box => ({ x0: Math.min(a.x0, b.x0), y0: Math.min(a.y0, b.y0), x1: Math.max(a.x1, b.x1), y1: Math.max(a.y1, b.y1) });

/** The page's picture regions from the boxes of its painted images (page coordinates). */
export function pictureRegions(boxes: Box[], pageWidth: number, pageHeight: number, scanned: boolean): Box[] {
  const clipped = boxes
    .map((b) => ({ x0: Math.max(0, b.x0), y0: Math.max(0, b.y0), x1: Math.min(pageWidth, b.x1), y1: Math.min(pageHeight, b.y1) }))
    .filter((b) => area(b) > 0)
    .sort((a, b) => area(b) - area(a));
  const kept: Box[] = [];
  for (const b of clipped) if (!kept.some((k) => overlap(k, b) >= 0.8 * area(b))) kept.push(b);
  let merged = kept;
  if (merged.length > 200) merged = [merged.reduce(union)];
  let changed = true;
  while (changed) {
    changed = false;
    outer: for (let i = 0; i < merged.length; i++) {
      for (let j = i + 1; j < merged.length; j++) {
        if (near(merged[i], merged[j], 1.5)) {
          merged[i] = union(merged[i], merged[j]);
          merged.splice(j, 1);
          changed = true;
          break outer;
        }
      }
    }
  }
  const pageArea = pageWidth * pageHeight;
  return merged.filter((b) => b.x1 - b.x0 >= 24 && b.y1 - b.y0 >= 24 && !(scanned && area(b) > 0.6 * pageArea));
}

/** True when a region covers at most 60% of the page. */
export function isPartial(b: Box, pageWidth: number, pageHeight: number): boolean {
  return area(b) <= 0.6 * pageWidth * pageHeight;
}

/** Two independent 32-bit hashes of bytes, with the length: the identity of a cut picture. */
export function pictureKey(bytes: Uint8Array): string {
  let h1 = 0x811c9dc5;
  let h2 = 5381;
  for (let i = 0; i < bytes.length; i++) {
    h1 = Math.imul(h1 ^ bytes[i], 0x01000193);
    h2 = (Math.imul(h2, 33) + bytes[i]) | 0;
  }
  return `${bytes.length}:${(h1 >>> 0).toString(16)}:${(h2 >>> 0).toString(16)}`;
}

/** True when recognised text reads as words rather than noise. */
export function looksLikeText(text: string): boolean {
  const words = text.split(/\s+/).filter((w) => (w.match(/[\p{L}\p{N}]/gu)?.length ?? 0) >= 2);
  const alnum = text.match(/[\p{L}\p{N}]/gu)?.length ?? 0;
  const nonSpace = text.replace(/\s/g, "").length;
  return words.length >= 3 && alnum >= 8 && nonSpace > 0 && alnum / nonSpace >= 0.6;
}
