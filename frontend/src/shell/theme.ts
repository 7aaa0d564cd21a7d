// Colour scheme, accent colour and the two opacities, applied to the root element.
import {
  getHomeOpacity,
  getPageOpacity,
  getThemeMode,
  setAccent,
  setHomeOpacity,
  setPageOpacity,
  setThemeMode,
  type ThemeMode,
} from "../api";

export interface Accent {
  key: string;
  label: string;
  swatch: string;
  shades: Record<"50" | "100" | "300" | "400" | "500" | "600" | "700", string>;
}

const accent = (key: string, label: string, swatch: string, s: string[]): Accent => ({
  key,
  label,
  swatch,
  shades: { "50": s[0], "100": s[1], "300": s[2], "400": s[3], "500": s[4], "600": s[5], "700": s[6] },
});

export const ACCENTS: Accent[] = [
  accent("blue", "Blue", "#2563eb", ["239 246 255", "219 234 254", "147 197 253", "96 165 250", "59 130 246", "37 99 235", "29 78 216"]),
  accent("indigo", "Indigo", "#4f46e5", ["238 242 255", "224 231 255", "165 180 252", "129 140 248", "99 102 241", "79 70 229", "67 56 202"]),
  accent("violet", "Violet", "#7c3aed", ["245 243 255", "237 233 254", "196 181 253", "167 139 250", "139 92 246", "124 58 237", "109 40 217"]),
  accent("emerald", "Emerald", "#059669", ["236 253 245", "209 250 229", "110 231 183", "52 211 153", "16 185 129", "5 150 105", "4 120 87"]),
  accent("teal", "Teal", "#0d9488", ["240 253 250", "204 251 241", "94 234 212", "45 212 191", "20 184 166", "13 148 136", "15 118 110"]),
  accent("rose", "Rose", "#e11d48", ["255 241 242", "255 228 230", "253 164 175", "251 113 133", "244 63 94", "225 29 72", "190 18 60"]),
  accent("amber", "Amber", "#d97706", ["255 251 235", "254 243 199", "252 211 77", "251 191 36", "245 158 11", "217 119 6", "180 83 9"]),
  accent("slate", "Graphite", "#475569", ["248 250 252", "241 245 249", "203 213 225", "148 163 184", "100 116 139", "71 85 105", "51 65 85"]),
];

/** Writes the accent's seven shades into the root element; an unknown key applies Blue. */
export function applyAccent(key: string): void {
  const chosen = ACCENTS.find((a) => a.key === key) ?? ACCENTS[0];
  const style = document.documentElement.style;
  for (const [shade, rgb] of Object.entries(chosen.shades)) style.setProperty(`--accent-${shade}`, rgb);
}

export function changeAccent(key: string): void {
  setAccent(key);
  applyAccent(key);
}

function systemPrefersDark(): boolean {
  try {
    return window.matchMedia("(prefers-color-scheme: dark)").matches;
  } catch {
    return false;
  }
}

/** Toggles the class "dark" on the root element for the mode and the system preference. */
export function applyColorScheme(mode: ThemeMode = getThemeMode()): void {
  const dark = mode === "dark" || (mode === "system" && systemPrefersDark());
  document.documentElement.classList.toggle("dark", dark);
}

export function changeThemeMode(mode: ThemeMode): void {
  setThemeMode(mode);
  applyColorScheme(mode);
}

/** Re-applies the scheme when the system preference changes while the mode is "system". */
export function watchSystemScheme(): void {
  try {
    window.matchMedia("(prefers-color-scheme: dark)").addEventListener("change", () => {
      if (getThemeMode() === "system") applyColorScheme("system");
    });
  } catch {
    /* no media queries: the stored mode still applies */
  }
}

export function applyOpacities(): void {
  const style = document.documentElement.style;
  style.setProperty("--home-opacity", String(getHomeOpacity() / 100));
  style.setProperty("--page-opacity", String(getPageOpacity() / 100));
}

export function changeHomeOpacity(percent: number): void {
  setHomeOpacity(percent);
  applyOpacities();
}

export function changePageOpacity(percent: number): void {
  setPageOpacity(percent);
  applyOpacities();
}
