// The outline of each shape kind as SVG markup, in the shape's own box (before rotation), and
// the area its label is written in.
import type { Box, DNode } from "../diagram";
import { slant } from "../diagram";

const f = (n: number) => String(Math.round(n * 100) / 100);
const poly = (pts: [number, number][], paint: string) => `<polygon points="${pts.map(([x, y]) => `${f(x)},${f(y)}`).join(" ")}"${paint}/>`;
const path = (d: string, paint: string) => `<path d="${d}"${paint}/>`;
const rect = (x: number, y: number, w: number, h: number, paint: string, r = 0) =>
  `<rect x="${f(x)}" y="${f(y)}" width="${f(w)}" height="${f(h)}"${r ? ` rx="${f(r)}"` : ""}${paint}/>`;

function regular(n: DNode, sides: number, turn: number): [number, number][] {
  const cx = n.x + n.w / 2;
  const cy = n.y + n.h / 2;
  return Array.from({ length: sides }, (_, i) => {
    const a = turn + (i * 2 * Math.PI) / sides;
    return [cx + (n.w / 2) * Math.cos(a), cy + (n.h / 2) * Math.sin(a)];
  });
}

function star(n: DNode): [number, number][] {
  const cx = n.x + n.w / 2;
  const cy = n.y + n.h / 2;
  return Array.from({ length: 10 }, (_, i) => {
    const a = -Math.PI / 2 + (i * Math.PI) / 5;
    const k = i % 2 ? 0.42 : 1;
    return [cx + (n.w / 2) * k * Math.cos(a), cy + (n.h / 2) * k * Math.sin(a)];
  });
}

/** The outline markup; `paint` carries the fill and stroke attributes. */
export function outline(n: DNode, paint: string, line: string): string {
  const { x, y, w, h } = n;
  const s = slant(n);
  switch (n.kind) {
    case "text":
      return "";
    case "rounded":
      return rect(x, y, w, h, paint, Math.min(12, h / 4));
    case "ellipse":
    case "circle":
      return `<ellipse cx="${f(x + w / 2)}" cy="${f(y + h / 2)}" rx="${f(w / 2)}" ry="${f(h / 2)}"${paint}/>`;
    case "cloud":
      return path(
        `M${f(x + w * 0.25)},${f(y + h * 0.85)} A${f(w * 0.2)},${f(h * 0.22)} 0 0 1 ${f(x + w * 0.12)},${f(y + h * 0.45)} A${f(w * 0.22)},${f(h * 0.28)} 0 0 1 ${f(x + w * 0.42)},${f(y + h * 0.18)} A${f(w * 0.24)},${f(h * 0.28)} 0 0 1 ${f(x + w * 0.82)},${f(y + h * 0.35)} A${f(w * 0.18)},${f(h * 0.25)} 0 0 1 ${f(x + w * 0.78)},${f(y + h * 0.85)} Z`,
        paint,
      );
    case "diamond":
      return poly([[x + w / 2, y], [x + w, y + h / 2], [x + w / 2, y + h], [x, y + h / 2]], paint);
    case "triangle":
      return poly([[x + w / 2, y], [x + w, y + h], [x, y + h]], paint);
    case "hexagon": {
      const i = Math.min(20, w / 4);
      return poly([[x + i, y], [x + w - i, y], [x + w, y + h / 2], [x + w - i, y + h], [x + i, y + h], [x, y + h / 2]], paint);
    }
    case "pentagon":
      return poly(regular(n, 5, -Math.PI / 2), paint);
    case "octagon":
      return poly(regular(n, 8, Math.PI / 8), paint);
    case "parallelogram":
      return poly([[x + s, y], [x + w, y], [x + w - s, y + h], [x, y + h]], paint);
    case "trapezoid":
      return poly([[x + s, y], [x + w - s, y], [x + w, y + h], [x, y + h]], paint);
    case "star":
      return poly(star(n), paint);
    case "callout": {
      const b = y + h * 0.75;
      return poly([[x, y], [x + w, y], [x + w, b], [x + w * 0.45, b], [x + w * 0.25, y + h], [x + w * 0.28, b], [x, b]], paint);
    }
    case "cube": {
      const d = Math.min(16, w / 5, h / 5);
      return (
        poly([[x, y + d], [x + w - d, y + d], [x + w - d, y + h], [x, y + h]], paint) +
        poly([[x, y + d], [x + d, y], [x + w, y], [x + w - d, y + d]], paint) +
        poly([[x + w - d, y + d], [x + w, y], [x + w, y + h - d], [x + w - d, y + h]], paint)
      );
    }
    case "arrow": {
      const head = Math.min(w * 0.4, h);
      return poly([[x, y + h * 0.25], [x + w - head, y + h * 0.25], [x + w - head, y], [x + w, y + h / 2], [x + w - head, y + h], [x + w - head, y + h * 0.75], [x, y + h * 0.75]], paint);
    }
    case "cross": {
      const a = w / 3, b = h / 3;
      return poly([[x + a, y], [x + 2 * a, y], [x + 2 * a, y + b], [x + w, y + b], [x + w, y + 2 * b], [x + 2 * a, y + 2 * b], [x + 2 * a, y + h], [x + a, y + h], [x + a, y + 2 * b], [x, y + 2 * b], [x, y + b], [x + a, y + b]], paint);
    }
    case "actor": {
      const cx = x + w / 2;
      const r = Math.min(w / 2, h / 5);
      return (
        `<circle cx="${f(cx)}" cy="${f(y + r)}" r="${f(r)}"${paint}/>` +
        path(`M${f(cx)},${f(y + 2 * r)} L${f(cx)},${f(y + h * 0.65)} M${f(x)},${f(y + h * 0.38)} L${f(x + w)},${f(y + h * 0.38)} M${f(cx)},${f(y + h * 0.65)} L${f(x)},${f(y + h)} M${f(cx)},${f(y + h * 0.65)} L${f(x + w)},${f(y + h)}`, line)
      );
    }
    case "cylinder": {
      const e = Math.min(12, h / 6);
      return (
        path(`M${f(x)},${f(y + e)} L${f(x)},${f(y + h - e)} A${f(w / 2)},${f(e)} 0 0 0 ${f(x + w)},${f(y + h - e)} L${f(x + w)},${f(y + e)} A${f(w / 2)},${f(e)} 0 0 0 ${f(x)},${f(y + e)} Z`, paint) +
        `<ellipse cx="${f(x + w / 2)}" cy="${f(y + e)}" rx="${f(w / 2)}" ry="${f(e)}"${paint}/>`
      );
    }
    case "document": {
      const wave = Math.min(10, h / 6);
      return path(`M${f(x)},${f(y)} L${f(x + w)},${f(y)} L${f(x + w)},${f(y + h - wave)} C${f(x + w * 0.75)},${f(y + h - 3 * wave)} ${f(x + w * 0.25)},${f(y + h + wave)} ${f(x)},${f(y + h - wave)} Z`, paint);
    }
    case "note": {
      const c = Math.min(16, w / 4, h / 4);
      return poly([[x, y], [x + w - c, y], [x + w, y + c], [x + w, y + h], [x, y + h]], paint) + path(`M${f(x + w - c)},${f(y)} L${f(x + w - c)},${f(y + c)} L${f(x + w)},${f(y + c)}`, line);
    }
    case "manualInput":
      return poly([[x, y + h * 0.25], [x + w, y], [x + w, y + h], [x, y + h]], paint);
    case "delay": {
      const r = Math.min(h / 2, w / 2);
      return path(`M${f(x)},${f(y)} L${f(x + w - r)},${f(y)} A${f(r)},${f(h / 2)} 0 0 1 ${f(x + w - r)},${f(y + h)} L${f(x)},${f(y + h)} Z`, paint);
    }
    case "process": {
      const i = Math.min(12, w / 8);
      return rect(x, y, w, h, paint) + path(`M${f(x + i)},${f(y)} L${f(x + i)},${f(y + h)} M${f(x + w - i)},${f(y)} L${f(x + w - i)},${f(y + h)}`, line);
    }
    case "weakEntity":
      return rect(x, y, w, h, paint) + rect(x + 4, y + 4, w - 8, h - 8, line);
    case "container":
      return rect(x, y, w, h, paint, 6) + path(`M${f(x)},${f(y + 28)} L${f(x + w)},${f(y + 28)}`, line);
    case "entity":
      return rect(x, y, w, h, paint, 4) + path(`M${f(x)},${f(y + 28)} L${f(x + w)},${f(y + 28)}`, line);
    default:
      return rect(x, y, w, h, paint);
  }
}

/** Where the label of a shape is written. */
export function labelArea(n: DNode): Box {
  const { x, y, w, h } = n;
  switch (n.kind) {
    case "diamond":
      return { x: x + w * 0.2, y: y + h * 0.2, w: w * 0.6, h: h * 0.6 };
    case "callout":
      return { x: x + 6, y: y + 4, w: w - 12, h: h * 0.75 - 8 };
    case "actor":
      return { x: x - 30, y: y + h + 2, w: w + 60, h: 22 };
    case "container":
      return { x: x + 8, y, w: w - 16, h: 28 };
    case "triangle":
      return { x: x + w * 0.25, y: y + h * 0.4, w: w * 0.5, h: h * 0.55 };
    default:
      return { x: x + 6, y: y + 4, w: Math.max(10, w - 12), h: Math.max(10, h - 8) };
  }
}
