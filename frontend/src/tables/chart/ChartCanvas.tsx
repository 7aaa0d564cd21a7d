// A chart drawn on its canvas, in the page's accent colour and colour scheme.
import { useEffect, useRef } from "react";
import type { ChartData, ChartKind } from "../../editor/markdown/records";
import { drawChart } from "./draw";
import { HEIGHT, WIDTH } from "./geometry";

function chartStyle() {
  const root = document.documentElement;
  const accent = getComputedStyle(root).getPropertyValue("--accent-500").trim();
  return { accent: accent ? `rgb(${accent})` : "#3b82f6", dark: root.classList.contains("dark") };
}

export function ChartCanvas({ kind, data }: { kind: ChartKind; data: ChartData }) {
  const ref = useRef<HTMLCanvasElement>(null);
  useEffect(() => {
    const ctx = ref.current?.getContext("2d");
    if (ctx) drawChart(ctx, kind, data, chartStyle());
  }, [kind, data]);
  return <canvas ref={ref} width={WIDTH} height={HEIGHT} className="max-w-full" data-testid="chart-canvas" />;
}
