// The outline of each kind of shape as an SVG path in the shape's own box (0,0)–(w,h), with the
// area its label is drawn in.
import { slant } from "../model/geometry";
import type { Box, DNode } from "../model/types";

const poly = (pts: [number, number][]) => "M" + pts.map(([x, y]) => `${r(x)},${r(y)}`).join("L") + "Z";
const r = (v: number) => Math.round(v * 100) / 100;

function regular(w: number, h: number, sides: number, start: number): string {
  const pts: [number, number][] = [];
  for (let i = 0; i < sides; i++) {
    const a = start + (i * 2 * Math.PI) / sides;
    pts.push([w / 2 + (w / 2) * Math.cos(a), h / 2 + (h / 2) * Math.sin(a)]);
  }
  return poly(pts);
}

/** The outline path; `extra` are details drawn on top without fill (a cube's edges, a cylinder's rim). */
export function outline(n: Pick<DNode, "kind" | "w" | "h">): { d: string; extra?: string } {
  const { w, h } = n;
  const s = slant(n as DNode);
  switch (n.kind) {
    case "rounded":
      return { d: roundedRect(w, h, Math.min(12, h / 2)) };
    case "sticky":
    case "text":
    case "container":
    case "rect":
    case "entity":
      return { d: poly([[0, 0], [w, 0], [w, h], [0, h]]) };
    case "ellipse":
    case "circle":
      return { d: `M0,${r(h / 2)}A${r(w / 2)},${r(h / 2)} 0 1,0 ${r(w)},${r(h / 2)}A${r(w / 2)},${r(h / 2)} 0 1,0 0,${r(h / 2)}Z` };
    case "diamond":
      return { d: poly([[w / 2, 0], [w, h / 2], [w / 2, h], [0, h / 2]]) };
    case "triangle":
      return { d: poly([[w / 2, 0], [w, h], [0, h]]) };
    case "hexagon":
      return { d: poly([[s, 0], [w - s, 0], [w, h / 2], [w - s, h], [s, h], [0, h / 2]]) };
    case "pentagon":
      return { d: regular(w, h, 5, -Math.PI / 2) };
    case "octagon":
      return { d: regular(w, h, 8, Math.PI / 8) };
    case "parallelogram":
      return { d: poly([[s, 0], [w, 0], [w - s, h], [0, h]]) };
    case "trapezoid":
      return { d: poly([[s, 0], [w - s, 0], [w, h], [0, h]]) };
    case "cube": {
      const k = Math.min(16, w / 5, h / 5);
      return { d: poly([[0, k], [k, 0], [w, 0], [w, h - k], [w - k, h], [0, h]]), extra: `M0,${r(k)}L${r(w - k)},${r(k)}L${r(w)},0M${r(w - k)},${r(k)}L${r(w - k)},${r(h)}` };
    }
    case "arrow": {
      const head = Math.min(w * 0.35, h);
      return { d: poly([[0, h * 0.25], [w - head, h * 0.25], [w - head, 0], [w, h / 2], [w - head, h], [w - head, h * 0.75], [0, h * 0.75]]) };
    }
    case "cross": {
      const a = w / 3, b = h / 3;
      return { d: poly([[a, 0], [2 * a, 0], [2 * a, b], [w, b], [w, 2 * b], [2 * a, 2 * b], [2 * a, h], [a, h], [a, 2 * b], [0, 2 * b], [0, b], [a, b]]) };
    }
    case "star": {
      const pts: [number, number][] = [];
      for (let i = 0; i < 10; i++) {
        const a = -Math.PI / 2 + (i * Math.PI) / 5;
        const k = i % 2 ? 0.4 : 1;
        pts.push([w / 2 + (w / 2) * k * Math.cos(a), h / 2 + (h / 2) * k * Math.sin(a)]);
      }
      return { d: poly(pts) };
    }
    case "cloud":
      return {
        d: `M${r(w * 0.25)},${r(h * 0.85)}C${r(-w * 0.05)},${r(h * 0.85)} ${r(-w * 0.02)},${r(h * 0.4)} ${r(w * 0.2)},${r(h * 0.38)}C${r(w * 0.2)},${r(h * 0.05)} ${r(w * 0.55)},${r(-h * 0.02)} ${r(w * 0.62)},${r(h * 0.22)}C${r(w * 0.8)},${r(h * 0.08)} ${r(w * 1.02)},${r(h * 0.3)} ${r(w * 0.88)},${r(h * 0.5)}C${r(w * 1.05)},${r(h * 0.6)} ${r(w)},${r(h * 0.9)} ${r(w * 0.75)},${r(h * 0.85)}Z`,
      };
    case "callout": {
      const body = h * 0.75;
      return { d: poly([[0, 0], [w, 0], [w, body], [w * 0.4, body], [w * 0.2, h], [w * 0.25, body], [0, body]]) };
    }
    case "actor": {
      const hr = Math.min(w, h) * 0.22;
      const cx = w / 2;
      return {
        d: `M${r(cx - hr)},${r(hr)}A${r(hr)},${r(hr)} 0 1,0 ${r(cx + hr)},${r(hr)}A${r(hr)},${r(hr)} 0 1,0 ${r(cx - hr)},${r(hr)}Z`,
        extra: `M${r(cx)},${r(2 * hr)}L${r(cx)},${r(h * 0.62)}M0,${r(h * 0.38)}L${r(w)},${r(h * 0.38)}M${r(cx)},${r(h * 0.62)}L0,${r(h)}M${r(cx)},${r(h * 0.62)}L${r(w)},${r(h)}`,
      };
    }
    case "process": {
      const k = Math.min(12, w / 8);
      return { d: poly([[0, 0], [w, 0], [w, h], [0, h]]), extra: `M${r(k)},0L${r(k)},${r(h)}M${r(w - k)},0L${r(w - k)},${r(h)}` };
    }
    case "cylinder": {
      const e = Math.min(12, h / 5);
      return {
        d: `M0,${r(e)}A${r(w / 2)},${r(e)} 0 0,1 ${r(w)},${r(e)}L${r(w)},${r(h - e)}A${r(w / 2)},${r(e)} 0 0,1 0,${r(h - e)}Z`,
        extra: `M0,${r(e)}A${r(w / 2)},${r(e)} 0 0,0 ${r(w)},${r(e)}`,
      };
    }
    case "document":
      return { d: `M0,0L${r(w)},0L${r(w)},${r(h * 0.85)}C${r(w * 0.75)},${r(h * 0.7)} ${r(w * 0.5)},${r(h * 1.05)} 0,${r(h * 0.9)}Z` };
    case "note": {
      const k = Math.min(16, w / 5, h / 5);
      return { d: poly([[0, 0], [w - k, 0], [w, k], [w, h], [0, h]]), extra: `M${r(w - k)},0L${r(w - k)},${r(k)}L${r(w)},${r(k)}` };
    }
    case "manualInput":
      return { d: poly([[0, h * 0.3], [w, 0], [w, h], [0, h]]) };
    case "delay":
      return { d: `M0,0L${r(w - h / 2)},0A${r(h / 2)},${r(h / 2)} 0 0,1 ${r(w - h / 2)},${r(h)}L0,${r(h)}Z` };
    case "weakEntity":
      return { d: poly([[0, 0], [w, 0], [w, h], [0, h]]), extra: poly([[4, 4], [w - 4, 4], [w - 4, h - 4], [4, h - 4]]) };
    default:
      return { d: poly([[0, 0], [w, 0], [w, h], [0, h]]) };
  }
}

function roundedRect(w: number, h: number, k: number): string {
  return `M${r(k)},0L${r(w - k)},0Q${r(w)},0 ${r(w)},${r(k)}L${r(w)},${r(h - k)}Q${r(w)},${r(h)} ${r(w - k)},${r(h)}L${r(k)},${r(h)}Q0,${r(h)} 0,${r(h - k)}L0,${r(k)}Q0,0 ${r(k)},0Z`;
}

/** The label area inside the shape's box. */
export function labelBox(n: Pick<DNode, "kind" | "w" | "h">): Box {
  const { w, h } = n;
  switch (n.kind) {
    case "diamond":
      return { x: w * 0.2, y: h * 0.2, w: w * 0.6, h: h * 0.6 };
    case "triangle":
      return { x: w * 0.25, y: h * 0.45, w: w * 0.5, h: h * 0.5 };
    case "callout":
      return { x: 4, y: 0, w: w - 8, h: h * 0.75 };
    case "actor":
      return { x: -40, y: h + 2, w: w + 80, h: 22 };
    case "container":
      return { x: 8, y: 0, w: w - 16, h: 28 };
    case "hexagon":
    case "parallelogram":
    case "trapezoid":
      return { x: slant(n as DNode), y: 0, w: w - 2 * slant(n as DNode), h };
    case "cylinder":
      return { x: 4, y: Math.min(12, h / 5) * 2, w: w - 8, h: h - Math.min(12, h / 5) * 3 };
    default:
      return { x: 4, y: 2, w: w - 8, h: h - 4 };
  }
}
