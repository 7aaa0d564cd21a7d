// The picture of a diagram as drawn: its SVG with computed styles written inline, editing aids
// removed, framed by the shapes' bounds plus 16 units (labels are already wrapped SVG text);
// and that picture as a PNG at twice its size on white.
import type { Box } from "../model/types";

const SVG_NS = "http://www.w3.org/2000/svg";
const PROPS = ["fill", "stroke", "stroke-width", "stroke-dasharray", "opacity", "font-size", "font-weight", "font-family", "font-style", "color", "paint-order", "stroke-linejoin", "text-decoration"];

export { wrapText } from "./text";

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

/** The SVG text of a drawn diagram (`drawing`: the element holding its shapes and connectors,
 *  `box`: the shapes' bounds), or null when it has no shapes. */
export function snapshotSvg(drawing: SVGGElement, box: Box | null): string | null {
  if (!box) return null;
  const clone = drawing.cloneNode(true) as SVGGElement;
  inlineStyles(drawing, clone);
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
