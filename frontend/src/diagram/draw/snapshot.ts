// The picture of a diagram as drawn: its SVG with computed styles written inline, editing aids
// removed, HTML labels turned into wrapped SVG text, framed by the shapes' bounds plus 16 units;
// and that picture as a PNG at twice its size on white.
import type { Box } from "../model/types";

const SVG_NS = "http://www.w3.org/2000/svg";
const PROPS = ["fill", "stroke", "stroke-width", "stroke-dasharray", "opacity", "font-size", "font-weight", "font-family", "font-style", "color", "paint-order", "stroke-linejoin", "text-decoration"];

let measurer: CanvasRenderingContext2D | null | undefined;
function measure(text: string, font: string): number {
  if (measurer === undefined) measurer = document.createElement("canvas").getContext("2d");
  if (!measurer) return text.length * 7;
  measurer.font = font;
  return measurer.measureText(text).width;
}

/** Lines of a label wrapped at word boundaries to a width. */
export function wrapText(text: string, width: number, widthOf: (s: string) => number): string[] {
  const out: string[] = [];
  for (const para of text.split("\n")) {
    let line = "";
    for (const word of para.split(/\s+/).filter(Boolean)) {
      const next = line ? `${line} ${word}` : word;
      if (line && widthOf(next) > width) {
        out.push(line);
        line = word;
      } else line = next;
    }
    out.push(line);
  }
  return out;
}

function inlineStyles(src: Element, dst: Element) {
  if (src instanceof SVGElement && dst instanceof SVGElement) {
    const cs = getComputedStyle(src);
    const style = PROPS.map((p) => {
      const v = cs.getPropertyValue(p);
      return v ? `${p}:${v}` : "";
    }).filter(Boolean);
    if (style.length) dst.setAttribute("style", style.join(";"));
  }
  for (let i = 0; i < src.children.length && i < dst.children.length; i++) inlineStyles(src.children[i], dst.children[i]);
}

function labelToText(src: SVGForeignObjectElement, dst: Element) {
  const span = src.querySelector("div");
  const text = src.textContent ?? "";
  if (!span || !text) return dst.remove();
  const cs = getComputedStyle(span);
  const size = parseFloat(cs.fontSize) || 13;
  const font = `${cs.fontStyle} ${cs.fontWeight} ${size}px ${cs.fontFamily}`;
  const x = Number(src.getAttribute("x")), y = Number(src.getAttribute("y"));
  const w = Number(src.getAttribute("width")), h = Number(src.getAttribute("height"));
  const lines = wrapText(text, w, (s) => measure(s, font));
  const align = src.getAttribute("data-align") ?? "center";
  const lh = size * 1.25;
  const valign = cs.alignItems;
  const top = valign === "flex-start" ? y : valign === "flex-end" ? y + h - lines.length * lh : y + (h - lines.length * lh) / 2;
  const t = document.createElementNS(SVG_NS, "text");
  t.setAttribute("text-anchor", align === "left" ? "start" : align === "right" ? "end" : "middle");
  t.setAttribute("style", `fill:${cs.color};font-size:${size}px;font-weight:${cs.fontWeight};font-style:${cs.fontStyle};font-family:${cs.fontFamily};text-decoration:${cs.textDecorationLine}`);
  const ax = align === "left" ? x : align === "right" ? x + w : x + w / 2;
  lines.forEach((line, i) => {
    const span2 = document.createElementNS(SVG_NS, "tspan");
    span2.setAttribute("x", String(ax));
    span2.setAttribute("y", String(top + i * lh + size * 0.95));
    span2.textContent = line;
    t.append(span2);
  });
  dst.replaceWith(t);
}

/** The SVG text of a drawn diagram (`drawing`: the element holding its shapes and connectors,
 *  `box`: the shapes' bounds), or null when it has no shapes. */
export function snapshotSvg(drawing: SVGGElement, box: Box | null): string | null {
  if (!box) return null;
  const clone = drawing.cloneNode(true) as SVGGElement;
  inlineStyles(drawing, clone);
  const labels = [...drawing.querySelectorAll("foreignObject")];
  const copies = [...clone.querySelectorAll("foreignObject")];
  labels.forEach((l, i) => copies[i] && labelToText(l as SVGForeignObjectElement, copies[i]));
  clone.querySelectorAll(".qn-dg-hit, .qn-dg-aids").forEach((el) => el.remove());
  clone.removeAttribute("transform");
  const vb = { x: box.x - 16, y: box.y - 16, w: box.w + 32, h: box.h + 32 };
  const width = Math.min(640, vb.w);
  const height = (width * vb.h) / vb.w;
  const svg = document.createElementNS(SVG_NS, "svg");
  svg.setAttribute("viewBox", `${vb.x} ${vb.y} ${vb.w} ${vb.h}`);
  svg.setAttribute("width", String(Math.round(width)));
  svg.setAttribute("height", String(Math.round(height)));
  svg.append(clone);
  return new XMLSerializer().serializeToString(svg);
}

/** The snapshot drawn at twice its viewBox size on white, as PNG bytes. */
export async function snapshotPng(svgText: string): Promise<Uint8Array> {
  const vb = /viewBox="([^"]+)"/.exec(svgText)?.[1].split(/\s+/).map(Number) ?? [0, 0, 300, 150];
  const w = Math.max(1, Math.round(vb[2] * 2)), h = Math.max(1, Math.round(vb[3] * 2));
  const url = URL.createObjectURL(new Blob([svgText], { type: "image/svg+xml" }));
  try {
    const img = new Image();
    await new Promise<void>((resolve, reject) => {
      img.onload = () => resolve();
      img.onerror = () => reject(new Error("The diagram couldn't be drawn."));
      img.src = url;
    });
    const canvas = document.createElement("canvas");
    canvas.width = w;
    canvas.height = h;
    const ctx = canvas.getContext("2d");
    if (!ctx) throw new Error("The diagram couldn't be drawn.");
    ctx.fillStyle = "#ffffff";
    ctx.fillRect(0, 0, w, h);
    ctx.drawImage(img, 0, 0, w, h);
    const blob = await new Promise<Blob | null>((r) => canvas.toBlob(r, "image/png"));
    if (!blob) throw new Error("The diagram couldn't be drawn.");
    return new Uint8Array(await blob.arrayBuffer());
  } finally {
    URL.revokeObjectURL(url);
  }
}

/** The snapshot of a diagram block on the page (its drawing carries the shapes' bounds). */
export function pageSnapshot(block: Element): string | null {
  const drawing = block.querySelector<SVGGElement>(".qn-dg-drawing");
  const b = drawing?.getAttribute("data-bounds")?.split(",").map(Number);
  if (!drawing || !b || b.length !== 4 || b.some((v) => !Number.isFinite(v))) return null;
  return snapshotSvg(drawing, { x: b[0], y: b[1], w: b[2], h: b[3] });
}
