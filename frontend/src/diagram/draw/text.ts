// Measuring and wrapping label text for drawing it as SVG text.
let measurer: CanvasRenderingContext2D | null | undefined;
const widths = new Map<string, number>();

/** The width of a text in a CSS font, from a canvas (an estimate where there is none). */
export function textWidth(text: string, font: string): number {
  const key = font + "\u0000" + text;
  const known = widths.get(key);
  if (known !== undefined) return known;
  if (measurer === undefined) measurer = typeof document !== "undefined" ? document.createElement("canvas").getContext("2d") : null;
  let w: number;
  if (measurer) {
    measurer.font = font;
    w = measurer.measureText(text).width;
  } else w = text.length * (parseFloat(/(\d+(?:\.\d+)?)px/.exec(font)?.[1] ?? "13") * 0.55);
  if (widths.size > 20000) widths.clear();
  widths.set(key, w);
  return w;
}

/** Lines of a label wrapped at word boundaries to a width, keeping written line breaks. */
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
