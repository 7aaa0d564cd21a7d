// The geometry of charts on their 480 × 280 canvas: value scale, gridlines, labels, slices.
import type { ChartKind } from "../../editor/markdown/records";

export const WIDTH = 480;
export const HEIGHT = 280;

export const KIND_NAMES: Record<ChartKind, string> = {
  bar: "Bar graph",
  hbar: "Bar (horizontal)",
  line: "Line graph",
  area: "Area graph",
  scatter: "Scatter plot",
  pie: "Pie chart",
  donut: "Donut chart",
  radar: "Radar chart",
};

const SERIES_COLOURS = ["#10b981", "#f59e0b", "#ef4444", "#8b5cf6", "#0ea5e9", "#ec4899", "#84cc16"];

/** The colour of the i-th series (or slice): the accent colour first, then the fixed list. */
export function seriesColour(i: number, accent: string): string {
  const all = [accent, ...SERIES_COLOURS];
  return all[i % all.length];
}

/** The top of the value scale: the largest value (at least 1) rounded up to 1, 2, 5 or 10
 *  times a power of ten. */
export function niceTop(max: number): number {
  const m = Math.max(1, Number.isFinite(max) ? max : 1);
  const p = Math.pow(10, Math.floor(Math.log10(m)));
  for (const f of [1, 2, 5, 10]) if (f * p >= m * (1 - 1e-12)) return f * p;
  return 10 * p;
}

/** A value on the scale: negative values as 0, values above the top capped. */
export function clampValue(v: number, top: number): number {
  return Math.min(top, Math.max(0, Number.isFinite(v) ? v : 0));
}

/** Label of a gridline: thousands as "k" with one decimal. */
export function tickLabel(v: number): string {
  if (Math.abs(v) >= 1000) return (v / 1000).toFixed(1) + "k";
  return String(Math.round(v * 100) / 100);
}

/** Gridlines at 0, ¼, ½, ¾ and all of the top. */
export function gridlines(top: number): { value: number; label: string }[] {
  return [0, 0.25, 0.5, 0.75, 1].map((f) => ({ value: f * top, label: tickLabel(f * top) }));
}

/** Labels longer than 10 characters are cut to 9 and "…". */
export function cutLabel(label: string): string {
  return label.length > 10 ? label.slice(0, 9) + "…" : label;
}

/** Every n-th label is drawn on bar, line, area and scatter charts: n = ⌈count / 12⌉. */
export function labelStep(kind: ChartKind, count: number): number {
  return ["bar", "line", "area", "scatter"].includes(kind) ? Math.max(1, Math.ceil(count / 12)) : 1;
}

export interface Slice {
  index: number;
  start: number;
  end: number;
}

/** Pie and donut slices of the first series, in label order from 12 o'clock clockwise (angles
 *  in radians as the canvas measures them); each at most 99.99% of the circle. */
export function pieSlices(values: number[]): Slice[] {
  const vals = values.map((v) => Math.max(0, Number.isFinite(v) ? v : 0));
  const total = vals.reduce((s, v) => s + v, 0);
  if (total <= 0) return [];
  let angle = -Math.PI / 2;
  const out: Slice[] = [];
  vals.forEach((v, index) => {
    if (v <= 0) return;
    const sweep = Math.min(v / total, 0.9999) * Math.PI * 2;
    out.push({ index, start: angle, end: angle + sweep });
    angle += sweep;
  });
  return out;
}

export const DONUT_HOLE = 0.55;

/** What the legend lists: the series names when there are at least two; for pie and donut the
 *  labels, when there is at least one. Empty when no legend is drawn. */
export function legendEntries(kind: ChartKind, labels: string[], seriesNames: string[]): string[] {
  if (kind === "pie" || kind === "donut") return labels.length >= 1 ? labels : [];
  return seriesNames.length >= 2 ? seriesNames : [];
}
