// Shape colours: the presets in the light and dark scheme, a style's own colours over them, and
// the text drawn dark or light depending on the fill.
import type { ColorPreset, DNode } from "../model/types";

const ACCENT_TINT = "rgb(var(--accent-50))";
const ACCENT = "rgb(var(--accent-600))";
const ACCENT_DARK = "rgb(var(--accent-400))";

const LIGHT: Record<ColorPreset, [string, string]> = {
  default: [ACCENT_TINT, ACCENT],
  blue: ["#dbeafe", "#2563eb"],
  green: ["#dcfce7", "#16a34a"],
  amber: ["#fef3c7", "#d97706"],
  rose: ["#ffe4e6", "#e11d48"],
  violet: ["#ede9fe", "#7c3aed"],
  slate: ["#f1f5f9", "#64748b"],
};

const DARK: Record<ColorPreset, [string, string]> = {
  default: ["rgb(var(--accent-500) / 0.2)", ACCENT_DARK],
  blue: ["rgba(59, 130, 246, 0.22)", "#60a5fa"],
  green: ["rgba(34, 197, 94, 0.2)", "#4ade80"],
  amber: ["rgba(245, 158, 11, 0.22)", "#fbbf24"],
  rose: ["rgba(244, 63, 94, 0.2)", "#fb7185"],
  violet: ["rgba(139, 92, 246, 0.22)", "#a78bfa"],
  slate: ["rgba(148, 163, 184, 0.18)", "#94a3b8"],
};

export const PRESETS: ColorPreset[] = ["default", "blue", "green", "amber", "rose", "violet", "slate"];

export const SWATCHES = [
  "#ffffff", "#f1f5f9", "#dbeafe", "#dcfce7", "#fef3c7", "#ffe4e6", "#ede9fe", "#cffafe",
  "#64748b", "#2563eb", "#16a34a", "#d97706", "#e11d48", "#7c3aed", "#0891b2", "#0f172a",
];

export const DARK_TEXT = "#1e293b";
export const LIGHT_TEXT = "#f8fafc";

/** The preset's fill and stroke in a scheme. */
export function presetColors(color: ColorPreset, dark: boolean): { fill: string; stroke: string } {
  const [fill, stroke] = (dark ? DARK : LIGHT)[color] ?? LIGHT.default;
  return { fill, stroke };
}

/** Luminance in 0–1 of a "#rgb" or "#rrggbb" colour, or null when it is not one. */
export function luminance(color: string): number | null {
  let hex = /^#([0-9a-f]{3,8})$/i.exec(color.trim())?.[1];
  if (!hex) return null;
  if (hex.length === 3 || hex.length === 4) hex = [...hex.slice(0, 3)].map((c) => c + c).join("");
  const [r, g, b] = [0, 2, 4].map((i) => parseInt(hex!.slice(i, i + 2), 16));
  return (0.299 * r + 0.587 * g + 0.114 * b) / 255;
}

/** The colours a shape is drawn with. Text: the style's, else dark or light on a set fill, else the theme's. */
export function shapeColors(n: DNode, dark: boolean): { fill: string; stroke: string; text: string } {
  const p = presetColors(n.color, dark);
  const s = n.style ?? {};
  let text = s.textColor ?? (dark ? "#e2e8f0" : "#0f172a");
  if (!s.textColor && s.fill) {
    const l = luminance(s.fill);
    if (l !== null) text = l > 0.6 ? DARK_TEXT : LIGHT_TEXT;
  }
  return { fill: s.fill ?? p.fill, stroke: s.stroke ?? p.stroke, text };
}
