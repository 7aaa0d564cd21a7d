// Picture addresses and the geometry of resizing and rotating a picture on the page.
import { assetUrl } from "../../api/transport";

export const MIN_WIDTH = 40;
export const MAX_WIDTH = 4000;

/** The address a picture or media file is loaded from, or null while the assets folder is not
 *  known. Web, data, blob and asset addresses are used as they are (the page's policy decides
 *  what may load); "assets/…" paths are joined under the assets folder without empty or ".."
 *  segments; any other path keeps only its last segment, looked up in the assets folder. */
export function resolveMediaSrc(src: string, assetsDir: string | null, kind: "picture" | "media" = "picture"): string | null {
  const s = src.trim();
  if (/^(https?:|blob:|asset:)/i.test(s)) return s;
  if (/^data:/i.test(s)) return kind === "picture" && /^data:image\//i.test(s) ? s : null;
  if (!assetsDir) return null;
  const dir = assetsDir.replace(/[\\/]+$/, "");
  const inside = /^assets[\\/]/i.exec(s);
  const parts = (inside ? s.slice(inside[0].length) : s).split(/[\\/]/).filter((p) => p !== "" && p !== "." && p !== "..");
  const rel = inside ? parts : parts.slice(-1);
  if (!rel.length) return null;
  return assetUrl(`${dir}/${rel.join("/")}`);
}

/** A picture's name: the last path segment of its src, percent-decoded, or "Image" for data. */
export function pictureName(src: string): string {
  if (/^data:/i.test(src.trim())) return "Image";
  const last = src.split(/[\\/]/).filter(Boolean).pop() ?? "Image";
  try {
    return decodeURIComponent(last);
  } catch {
    return last;
  }
}

/** The width after dragging a corner handle by dx pixels (mirrored for the left handles). */
export function resizedWidth(startWidth: number, dx: number, zoom: number, leftHandle: boolean): number {
  const w = startWidth + ((leftHandle ? -dx : dx) / (zoom || 1));
  return Math.max(MIN_WIDTH, Math.min(MAX_WIDTH, Math.round(w)));
}

/** The angle of a pointer around the picture's centre, 0 pointing up, clockwise, 0–360. */
export function pointerAngle(cx: number, cy: number, x: number, y: number): number {
  const deg = (Math.atan2(x - cx, cy - y) * 180) / Math.PI;
  return (deg + 360) % 360;
}

/** Snapping while rotating: to the nearest multiple of 90 within 7 degrees unless Alt is held,
 *  to steps of 15 with Shift, else a whole degree. */
export function snapAngle(angle: number, keys: { alt?: boolean; shift?: boolean }): number {
  const a = ((angle % 360) + 360) % 360;
  if (keys.shift) return (Math.round(a / 15) * 15) % 360;
  if (!keys.alt) {
    const right = Math.round(a / 90) * 90;
    if (Math.abs(a - right) <= 7) return right % 360;
  }
  return Math.round(a) % 360;
}
