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
