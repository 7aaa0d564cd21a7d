// Text and highlight colours: presets and the conversions used to compare them.
export interface ColorPreset {
  name: string;
  value: string;
}

export const TEXT_COLORS: ColorPreset[] = [
  ["Black", "#111827"], ["Gray", "#6b7280"], ["Red", "#dc2626"], ["Orange", "#ea580c"], ["Amber", "#d97706"],
  ["Green", "#16a34a"], ["Teal", "#0d9488"], ["Sky", "#0284c7"], ["Blue", "#2563eb"], ["Indigo", "#4f46e5"],
  ["Purple", "#9333ea"], ["Pink", "#db2777"], ["Brown", "#92400e"], ["Slate", "#334155"], ["Light gray", "#d1d5db"],
  ["White", "#ffffff"],
].map(([name, value]) => ({ name, value }));

export const HIGHLIGHT_COLORS: ColorPreset[] = [
  ["Yellow", "#fef08a"], ["Lime", "#d9f99d"], ["Green", "#bbf7d0"], ["Teal", "#99f6e4"], ["Blue", "#bfdbfe"],
  ["Purple", "#ddd6fe"], ["Pink", "#fbcfe8"], ["Red", "#fecaca"], ["Orange", "#fed7aa"], ["Gray", "#e5e7eb"],
  ["Bright yellow", "#facc15"], ["Bright green", "#4ade80"], ["Bright blue", "#60a5fa"], ["Bright pink", "#f472b6"],
  ["Bright orange", "#fb923c"], ["Bright red", "#f87171"],
].map(([name, value]) => ({ name, value }));

/** A highlight without a colour counts as this one. */
export const DEFAULT_HIGHLIGHT = "#ffff00";

/** A colour as lower-case 6-digit hex ("#abc", "ABCDEF", "rgb(1, 2, 3)"), or null. */
export function normalizeColor(value: string | null | undefined): string | null {
  const v = (value ?? "").trim().toLowerCase();
  const rgb = /^rgba?\(\s*(\d{1,3})\s*,\s*(\d{1,3})\s*,\s*(\d{1,3})/.exec(v);
  if (rgb) return rgbToHex(+rgb[1], +rgb[2], +rgb[3]);
  const hex = /^#?([0-9a-f]{3}|[0-9a-f]{6})$/.exec(v);
  if (!hex) return null;
  const h = hex[1].length === 3 ? hex[1].split("").map((c) => c + c).join("") : hex[1];
  return `#${h}`;
}

export function rgbToHex(r: number, g: number, b: number): string {
  const c = (n: number) => Math.max(0, Math.min(255, Math.round(n))).toString(16).padStart(2, "0");
  return `#${c(r)}${c(g)}${c(b)}`;
}

export function hexToRgb(hex: string): [number, number, number] {
  const h = normalizeColor(hex) ?? "#000000";
  return [parseInt(h.slice(1, 3), 16), parseInt(h.slice(3, 5), 16), parseInt(h.slice(5, 7), 16)];
}

/** Hue (0–360), saturation and value (0–1) of an RGB colour (0–255 channels). */
export function rgbToHsv(r: number, g: number, b: number): [number, number, number] {
  const [R, G, B] = [r / 255, g / 255, b / 255];
  const max = Math.max(R, G, B);
  const d = max - Math.min(R, G, B);
  let h = 0;
  if (d) {
    if (max === R) h = ((G - B) / d) % 6;
    else if (max === G) h = (B - R) / d + 2;
    else h = (R - G) / d + 4;
    h *= 60;
    if (h < 0) h += 360;
  }
  return [h, max ? d / max : 0, max];
}

/** RGB channels (0–255, rounded) of a hue (degrees), saturation and value (0–1). */
export function hsvToRgb(h: number, s: number, v: number): [number, number, number] {
  const hue = ((h % 360) + 360) % 360;
  const c = v * s;
  const x = c * (1 - Math.abs(((hue / 60) % 2) - 1));
  const m = v - c;
  const [r, g, b] = hue < 60 ? [c, x, 0] : hue < 120 ? [x, c, 0] : hue < 180 ? [0, c, x] : hue < 240 ? [0, x, c] : hue < 300 ? [x, 0, c] : [c, 0, x];
  return [Math.round((r + m) * 255), Math.round((g + m) * 255), Math.round((b + m) * 255)];
}
