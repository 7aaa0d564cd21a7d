// Drawing a chart on a 2D canvas context of 480 × 280.
import type { ChartData, ChartKind } from "../../editor/markdown/records";
import { DONUT_HOLE, HEIGHT, WIDTH, clampValue, cutLabel, gridlines, labelStep, legendEntries, niceTop, pieSlices, seriesColour } from "./geometry";

export interface ChartStyle {
  accent: string;
  dark: boolean;
}

type Ctx = Pick<
  CanvasRenderingContext2D,
  "clearRect" | "fillRect" | "fillText" | "beginPath" | "moveTo" | "lineTo" | "stroke" | "fill" | "arc" | "closePath" | "save" | "restore" | "measureText"
> & { fillStyle: string | CanvasGradient | CanvasPattern; strokeStyle: string | CanvasGradient | CanvasPattern; lineWidth: number; font: string; textAlign: CanvasTextAlign; textBaseline: CanvasTextBaseline; globalAlpha: number };

const FONT = "11px Inter, system-ui, sans-serif";

function legend(ctx: Ctx, entries: string[], style: ChartStyle, text: string): number {
  if (entries.length === 0) return 0;
  ctx.font = FONT;
  ctx.textBaseline = "middle";
  ctx.textAlign = "left";
  let x = 48;
  let y = 10;
  entries.forEach((name, i) => {
    const label = cutLabel(name);
    const w = 14 + ctx.measureText(label).width + 12;
    if (x + w > WIDTH - 8 && x > 48) {
      x = 48;
      y += 14;
    }
    ctx.fillStyle = seriesColour(i, style.accent);
    ctx.fillRect(x, y - 4, 9, 9);
    ctx.fillStyle = text;
    ctx.fillText(label, x + 13, y);
    x += w;
  });
  return y + 10;
}

export function drawChart(ctx: Ctx, kind: ChartKind, data: ChartData, style: ChartStyle): void {
  const text = style.dark ? "#cbd5e1" : "#475569";
  const grid = style.dark ? "#334155" : "#e2e8f0";
  ctx.clearRect(0, 0, WIDTH, HEIGHT);
  const empty = data.labels.length === 0 || data.series.length === 0;
  const legendBottom = empty ? 0 : legend(ctx, legendEntries(kind, data.labels, data.series.map((s) => s.name)), style, text);
  const plot = { left: 44, top: Math.max(16, legendBottom + 8), right: WIDTH - 14, bottom: HEIGHT - 30 };
  ctx.font = FONT;

  if (!empty && (kind === "pie" || kind === "donut")) {
    const cx = (plot.left + plot.right) / 2;
    const cy = (plot.top + plot.bottom + 20) / 2;
    const r = Math.min(plot.right - plot.left, plot.bottom + 20 - plot.top) / 2 - 4;
    for (const s of pieSlices(data.series[0].values)) {
      ctx.beginPath();
      ctx.moveTo(cx, cy);
      ctx.arc(cx, cy, r, s.start, s.end);
      ctx.closePath();
      ctx.fillStyle = seriesColour(s.index, style.accent);
      ctx.fill();
    }
    if (kind === "donut") {
      ctx.save();
      ctx.beginPath();
      ctx.arc(cx, cy, r * DONUT_HOLE, 0, Math.PI * 2);
      ctx.fillStyle = style.dark ? "#0f172a" : "#ffffff";
      ctx.fill();
      ctx.restore();
    }
    return;
  }

  const max = empty ? 1 : Math.max(...data.series.flatMap((s) => s.values));
  const top = niceTop(max);

  if (kind === "radar" && !empty) {
    drawRadar(ctx, data, top, style, text, grid, plot);
    return;
  }

  // axes and gridlines
  const horizontal = kind === "hbar";
  ctx.strokeStyle = grid;
  ctx.lineWidth = 1;
  ctx.fillStyle = text;
  for (const g of gridlines(top)) {
    const f = g.value / top;
    ctx.beginPath();
    if (horizontal) {
      const x = plot.left + f * (plot.right - plot.left);
      ctx.moveTo(x, plot.top);
      ctx.lineTo(x, plot.bottom);
      ctx.textAlign = "center";
      ctx.textBaseline = "top";
      ctx.fillText(g.label, x, plot.bottom + 4);
    } else {
      const y = plot.bottom - f * (plot.bottom - plot.top);
      ctx.moveTo(plot.left, y);
      ctx.lineTo(plot.right, y);
      ctx.textAlign = "right";
      ctx.textBaseline = "middle";
      ctx.fillText(g.label, plot.left - 6, y);
    }
    ctx.stroke();
  }
  ctx.strokeStyle = text;
  ctx.beginPath();
  ctx.moveTo(plot.left, plot.top);
  ctx.lineTo(plot.left, plot.bottom);
  ctx.lineTo(plot.right, plot.bottom);
  ctx.stroke();
  if (empty) {
    ctx.textAlign = "center";
    ctx.textBaseline = "middle";
    ctx.fillText("No data", (plot.left + plot.right) / 2, (plot.top + plot.bottom) / 2);
    return;
  }

  const n = data.labels.length;
  const step = labelStep(kind, n);
  const along = horizontal ? plot.bottom - plot.top : plot.right - plot.left;
  const band = along / n;
  const scale = (v: number) => clampValue(v, top) / top;
  // labels
  ctx.fillStyle = text;
  data.labels.forEach((label, i) => {
    if (i % step !== 0) return;
    const mid = band * (i + 0.5);
    if (horizontal) {
      ctx.textAlign = "right";
      ctx.textBaseline = "middle";
      ctx.fillText(cutLabel(label), plot.left - 4, plot.top + mid);
    } else {
      ctx.textAlign = "center";
      ctx.textBaseline = "top";
      ctx.fillText(cutLabel(label), plot.left + mid, plot.bottom + 6);
    }
  });

  const count = data.series.length;
  data.series.forEach((series, si) => {
    const colour = seriesColour(si, style.accent);
    ctx.fillStyle = colour;
    ctx.strokeStyle = colour;
    if (kind === "bar" || kind === "hbar") {
      const inner = band * 0.8;
      const w = inner / count;
      series.values.slice(0, n).forEach((v, i) => {
        const start = band * i + band * 0.1 + w * si;
        const len = scale(v) * (horizontal ? plot.right - plot.left : plot.bottom - plot.top);
        if (horizontal) ctx.fillRect(plot.left, plot.top + start, len, Math.max(1, w - 1));
        else ctx.fillRect(plot.left + start, plot.bottom - len, Math.max(1, w - 1), len);
      });
      return;
    }
    const pts = series.values.slice(0, n).map((v, i) => [plot.left + band * (i + 0.5), plot.bottom - scale(v) * (plot.bottom - plot.top)] as const);
    if (kind === "scatter") {
      for (const [x, y] of pts) {
        ctx.beginPath();
        ctx.arc(x, y, 3.5, 0, Math.PI * 2);
        ctx.fill();
      }
      return;
    }
    ctx.lineWidth = 2;
    ctx.beginPath();
    pts.forEach(([x, y], i) => (i === 0 ? ctx.moveTo(x, y) : ctx.lineTo(x, y)));
    ctx.stroke();
    if (kind === "area" && pts.length) {
      ctx.save();
      ctx.globalAlpha = 0.2;
      ctx.beginPath();
      ctx.moveTo(pts[0][0], plot.bottom);
      pts.forEach(([x, y]) => ctx.lineTo(x, y));
      ctx.lineTo(pts[pts.length - 1][0], plot.bottom);
      ctx.closePath();
      ctx.fill();
      ctx.restore();
    }
    ctx.lineWidth = 1;
  });
}

function drawRadar(ctx: Ctx, data: ChartData, top: number, style: ChartStyle, text: string, grid: string, plot: { left: number; top: number; right: number; bottom: number }) {
  const cx = (plot.left + plot.right) / 2;
  const cy = (plot.top + plot.bottom + 20) / 2;
  const r = Math.min(plot.right - plot.left, plot.bottom + 20 - plot.top) / 2 - 18;
  const n = data.labels.length;
  const at = (i: number, f: number) => [cx + Math.cos(-Math.PI / 2 + (i * 2 * Math.PI) / n) * r * f, cy + Math.sin(-Math.PI / 2 + (i * 2 * Math.PI) / n) * r * f] as const;
  ctx.strokeStyle = grid;
  ctx.lineWidth = 1;
  for (const g of gridlines(top).slice(1)) {
    ctx.beginPath();
    for (let i = 0; i <= n; i++) {
      const [x, y] = at(i % n, g.value / top);
      if (i === 0) ctx.moveTo(x, y);
      else ctx.lineTo(x, y);
    }
    ctx.stroke();
  }
  ctx.fillStyle = text;
  ctx.textAlign = "center";
  ctx.textBaseline = "middle";
  data.labels.forEach((label, i) => {
    const [x, y] = at(i, 1.12);
    ctx.fillText(cutLabel(label), x, y);
  });
  data.series.forEach((series, si) => {
    const colour = seriesColour(si, style.accent);
    ctx.strokeStyle = colour;
    ctx.fillStyle = colour;
    ctx.lineWidth = 2;
    ctx.beginPath();
    for (let i = 0; i <= n; i++) {
      const [x, y] = at(i % n, clampValue(series.values[i % n] ?? 0, top) / top);
      if (i === 0) ctx.moveTo(x, y);
      else ctx.lineTo(x, y);
    }
    ctx.stroke();
    ctx.save();
    ctx.globalAlpha = 0.15;
    ctx.fill();
    ctx.restore();
  });
  ctx.lineWidth = 1;
}
