// The graph's colours in the light and dark schemes, and the accent read from the root element.
import type { NodeKind } from "./types";

export interface GraphColors {
  link: string;
  kinds: Record<NodeKind, string>;
  label: string;
  halo: string;
  accent: string;
}

const LIGHT = {
  link: "rgba(100,116,139,0.30)",
  kinds: { page: "#71717a", notebook: "#7c3aed", tag: "#0d9488", subject: "#059669", attachment: "#ca8a04", missing: "#d4d4d8" },
  label: "#334155",
  halo: "rgba(255,255,255,0.85)",
};

const DARK = {
  link: "rgba(148,163,184,0.32)",
  kinds: { page: "#a1a1aa", notebook: "#a78bfa", tag: "#2dd4bf", subject: "#34d399", attachment: "#facc15", missing: "#52525b" },
  label: "#e2e8f0",
  halo: "rgba(15,23,42,0.85)",
};

export const DEFAULT_ACCENT = "#3b82f6";

/** The accent from a custom property holding "r g b" (shade 500), or the default blue. */
export function accentFrom(shade: string): string {
  const parts = shade.trim().split(/[\s,]+/).map(Number);
  return parts.length === 3 && parts.every((v) => Number.isFinite(v)) ? `rgb(${parts.join(",")})` : DEFAULT_ACCENT;
}

export function graphColors(dark: boolean, accent: string): GraphColors {
  const scheme = dark ? DARK : LIGHT;
  return { ...scheme, kinds: { ...scheme.kinds }, accent };
}

/** The colours of the scheme and accent the root element holds now. */
export function readGraphColors(root: HTMLElement = document.documentElement): GraphColors {
  const shade = root.style.getPropertyValue("--accent-500") || getComputedStyle(root).getPropertyValue("--accent-500");
  return graphColors(root.classList.contains("dark"), accentFrom(shade));
}
