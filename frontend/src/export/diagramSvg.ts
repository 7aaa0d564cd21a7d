// A diagram drawn as SVG text from its stored record, for documents that leave the app: shapes
// with their colours and labels, connectors with their end marks and texts, on white. Every
// text from the record is escaped; nothing in it becomes markup.
import { contentBounds, edgePath, readDiagram, type DEdge, type DNode, type Point } from "../diagram";
import { labelArea, outline } from "./diagramShapes";
import { DARK_TEXT, LIGHT_TEXT, PRESETS, luminance, presetColors } from "../diagram/draw/colors";

export interface Accent {
  fill: string;
  stroke: string;
}

const DEFAULT_ACCENT: Accent = { fill: "#eff6ff", stroke: "#2563eb" };
const LINE = "#475569";
const PAD = 16;
const MAX_WIDTH = 640;
const FONT = "Inter, Segoe UI, Arial, sans-serif";

const f = (n: number) => String(Math.round(n * 100) / 100);
export const escapeXml = (s: string) => s.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");

function dashArray(dash: string | undefined, width: number): string {
  if (dash === "dashed") return ` stroke-dasharray="${f(width * 4)} ${f(width * 3)}"`;
  if (dash === "dotted") return ` stroke-dasharray="${f(width)} ${f(width * 2)}" stroke-linecap="round"`;
  return "";
}

/** Dark text on light fills, light text on dark ones. */
export function textOn(fill: string): string {
  const l = luminance(fill);
  return l !== null && l <= 0.6 ? LIGHT_TEXT : DARK_TEXT;
}

function colours(n: DNode, accent: Accent): { fill: string; stroke: string; text: string } {
  // the default preset is the accent, which Word needs as plain colours
  const { fill: presetFill, stroke: presetStroke } = n.color !== "default" && PRESETS.includes(n.color) ? presetColors(n.color, false) : accent;
  const s = n.style ?? {};
  const fill = n.kind === "text" ? "none" : s.fill ?? presetFill;
  const stroke = s.stroke ?? presetStroke;
  const text = s.textColor ?? (s.fill ? textOn(s.fill) : DARK_TEXT);
  return { fill, stroke, text };
}

/** Lines of a label wrapped at word boundaries to a width, by an estimate of the glyph width. */
export function wrapLabel(text: string, width: number, fontSize: number): string[] {
  const perLine = Math.max(1, Math.floor(width / (fontSize * 0.56)));
  const out: string[] = [];
  for (const para of text.split("\n")) {
    let line = "";
    for (const word of para.split(/\s+/).filter(Boolean)) {
      const next = line ? `${line} ${word}` : word;
      if (next.length <= perLine || !line) line = next;
      else {
        out.push(line);
        line = word;
      }
    }
    out.push(line);
  }
  return out;
}

function label(n: DNode, colour: string): string {
  if (!n.text.trim()) return "";
  const s = n.style ?? {};
  const size = s.fontSize ?? 13;
  const area = labelArea(n);
  const align = s.align ?? (n.kind === "text" ? "left" : "center");
  const lines = wrapLabel(n.text, area.w, size);
  const lineHeight = size * 1.25;
  const block = lines.length * lineHeight;
  const valign = s.valign ?? "middle";
  const top = valign === "top" ? area.y : valign === "bottom" ? area.y + area.h - block : area.y + (area.h - block) / 2;
  const x = align === "left" ? area.x : align === "right" ? area.x + area.w : area.x + area.w / 2;
  const anchor = align === "left" ? "start" : align === "right" ? "end" : "middle";
  const weight = s.bold || n.kind === "container" ? ` font-weight="bold"` : "";
  const italic = s.italic ? ` font-style="italic"` : "";
  const underline = s.underline ? ` text-decoration="underline"` : "";
  const spans = lines.map((l, i) => `<tspan x="${f(x)}" y="${f(top + i * lineHeight + size)}">${escapeXml(l)}</tspan>`).join("");
  return `<text font-family="${FONT}" font-size="${f(size)}" fill="${escapeXml(colour)}" text-anchor="${anchor}"${weight}${italic}${underline}>${spans}</text>`;
}

function entityLabel(n: DNode, colour: string): string {
  const t = (x: number, y: number, body: string, extra = "") =>
    `<text x="${f(x)}" y="${f(y)}" font-family="${FONT}" font-size="12" fill="${escapeXml(colour)}"${extra}>${escapeXml(body)}</text>`;
  let out = t(n.x + n.w / 2, n.y + 19, n.text, ` text-anchor="middle" font-weight="bold" font-size="13"`);
  (n.fields ?? []).forEach((field, row) => {
    const y = n.y + 28 + 22 * row + 15;
    if (field.key) out += t(n.x + 8, y, field.key, ` font-weight="bold" font-size="10"`);
    out += t(n.x + 34, y, field.name, field.key === "PK" ? ` text-decoration="underline"` : "");
    if (field.type) out += t(n.x + n.w - 8, y, field.type, ` text-anchor="end" fill-opacity="0.7"`);
  });
  return out;
}

function shape(n: DNode, accent: Accent): string {
  const c = colours(n, accent);
  const s = n.style ?? {};
  const width = s.strokeWidth ?? 1.5;
  const stroke = width > 0 ? ` stroke="${escapeXml(c.stroke)}" stroke-width="${f(width)}"${dashArray(s.dash, width)} stroke-linejoin="round"` : ` stroke="none"`;
  const paint = ` fill="${escapeXml(c.fill)}"${stroke}`;
  const line = ` fill="none"${stroke}`;
  const body = outline(n, paint, line) + (n.kind === "entity" ? entityLabel(n, c.text) : label(n, c.text));
  const attrs: string[] = [];
  if (n.rot) attrs.push(`transform="rotate(${f(n.rot)} ${f(n.x + n.w / 2)} ${f(n.y + n.h / 2)})"`);
  if (s.opacity !== undefined && s.opacity < 1) attrs.push(`opacity="${f(s.opacity)}"`);
  return `<g${attrs.length ? " " + attrs.join(" ") : ""}>${body}</g>`;
}

/** The mark at one end of a connector; `tip` is the end point, `from` the point before it. */
function endMark(kind: string, tip: Point, from: Point, colour: string, width: number): string {
  if (kind === "none") return "";
  const len = Math.hypot(tip.x - from.x, tip.y - from.y) || 1;
  const ux = (tip.x - from.x) / len;
  const uy = (tip.y - from.y) / len;
  const k = width > 1.5 ? Math.sqrt(width / 1.5) : 1;
  // a point `back` units behind the tip and `side` units to its left
  const at = (back: number, side: number) => `${f(tip.x - ux * back * k - uy * side * k)},${f(tip.y - uy * back * k + ux * side * k)}`;
  const solid = ` fill="${colour}" stroke="${colour}" stroke-width="${f(width)}"`;
  const hollow = ` fill="#ffffff" stroke="${colour}" stroke-width="${f(width)}"`;
  const line = ` fill="none" stroke="${colour}" stroke-width="${f(width)}"`;
  const ring = (back: number) => {
    const [cx, cy] = at(back, 0).split(",");
    return `<circle cx="${cx}" cy="${cy}" r="${f(4 * k)}"${hollow}/>`;
  };
  const bar = (back: number) => `<polyline points="${at(back, -6)} ${at(back, 6)}"${line}/>`;
  const crow = `<polyline points="${at(0, -7)} ${at(12, 0)} ${at(0, 7)}"${line}/>`;
  switch (kind) {
    case "arrow":
      return `<polygon points="${at(0, 0)} ${at(11, -5)} ${at(11, 5)}"${solid}/>`;
    case "open":
      return `<polyline points="${at(11, -6)} ${at(0, 0)} ${at(11, 6)}"${line}/>`;
    case "triangle":
      return `<polygon points="${at(0, 0)} ${at(14, -7)} ${at(14, 7)}"${hollow}/>`;
    case "diamond":
      return `<polygon points="${at(0, 0)} ${at(8, -5)} ${at(16, 0)} ${at(8, 5)}"${solid}/>`;
    case "hollowDiamond":
      return `<polygon points="${at(0, 0)} ${at(8, -5)} ${at(16, 0)} ${at(8, 5)}"${hollow}/>`;
    case "circle":
      return ring(5);
    case "dot": {
      const [cx, cy] = at(4, 0).split(",");
      return `<circle cx="${cx}" cy="${cy}" r="${f(4 * k)}"${solid}/>`;
    }
    case "circleArrow":
      return `<polygon points="${at(0, 0)} ${at(11, -5)} ${at(11, 5)}"${solid}/>` + ring(16);
    case "one":
      return bar(8) + bar(13);
    case "zeroOne":
      return bar(8) + ring(17);
    case "many":
      return crow;
    case "oneMany":
      return crow + bar(16);
    case "zeroMany":
      return crow + ring(18);
    default:
      return "";
  }
}

function endText(text: string | undefined, tip: Point, from: Point): string {
  if (!text) return "";
  const len = Math.hypot(tip.x - from.x, tip.y - from.y) || 1;
  const ux = (tip.x - from.x) / len;
  const uy = (tip.y - from.y) / len;
  const x = tip.x - ux * 28 - uy * 12;
  const y = tip.y - uy * 28 + ux * 12;
  return `<text x="${f(x)}" y="${f(y + 4)}" font-family="${FONT}" font-size="11" fill="${LINE}" text-anchor="middle">${escapeXml(text)}</text>`;
}

function connector(e: DEdge, nodes: Map<string, DNode>): string {
  const a = nodes.get(e.from);
  const b = nodes.get(e.to);
  if (!a || !b) return "";
  const p = edgePath(e, a, b);
  const colour = escapeXml(e.stroke ?? LINE);
  const width = e.strokeWidth ?? 1.5;
  const pts = p.points;
  const d = p.curved
    ? `M${f(pts[0].x)},${f(pts[0].y)} C${pts.slice(1).map((q) => `${f(q.x)},${f(q.y)}`).join(" ")}`
    : `M${pts.map((q) => `${f(q.x)},${f(q.y)}`).join(" L")}`;
  const dash = dashArray(e.dash ?? (e.dashed ? "dashed" : undefined), width);
  const first = pts[0], second = pts[1], last = pts[pts.length - 1], beforeLast = pts[pts.length - 2];
  let out = `<path d="${d}" fill="none" stroke="${colour}" stroke-width="${f(width)}"${dash} stroke-linejoin="round"/>`;
  out += endMark(e.start, first, second, colour, width) + endMark(e.end, last, beforeLast, colour, width);
  out += endText(e.startText, first, second) + endText(e.endText, last, beforeLast);
  if (e.label.trim()) {
    const text = escapeXml(e.label.trim());
    const w = e.label.trim().length * 6.5 + 8;
    out += `<rect x="${f(p.label.x - w / 2)}" y="${f(p.label.y - 9)}" width="${f(w)}" height="18" rx="4" fill="#ffffff"/>`;
    out += `<text x="${f(p.label.x)}" y="${f(p.label.y + 4)}" font-family="${FONT}" font-size="12" fill="${LINE}" text-anchor="middle">${text}</text>`;
  }
  return out;
}

/** The SVG text of a diagram from its stored record; null when it has no shapes. */
export function diagramSvg(raw: unknown, accent: Accent = DEFAULT_ACCENT): string | null {
  const d = readDiagram(raw);
  const box = contentBounds(d.nodes);
  if (!box) return null;
  const vx = box.x - PAD, vy = box.y - PAD, vw = box.w + 2 * PAD, vh = box.h + 2 * PAD;
  const width = Math.min(MAX_WIDTH, vw);
  const height = (width * vh) / vw;
  const nodes = new Map(d.nodes.map((n) => [n.id, n]));
  const containers = d.nodes.filter((n) => n.kind === "container");
  const others = d.nodes.filter((n) => n.kind !== "container");
  const body =
    `<rect x="${f(vx)}" y="${f(vy)}" width="${f(vw)}" height="${f(vh)}" fill="#ffffff"/>` +
    containers.map((n) => shape(n, accent)).join("") +
    d.edges.map((e) => connector(e, nodes)).join("") +
    others.map((n) => shape(n, accent)).join("");
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${f(width)}" height="${f(height)}" viewBox="${f(vx)} ${f(vy)} ${f(vw)} ${f(vh)}">${body}</svg>`;
}
