// Measuring and wrapping label text for drawing it as SVG text.

/** Text widths per CSS font, kept once the font's face is loaded: a width taken while the face
 *  is still loading is the fallback font's, so it is used but measured again next time. */
export function widthCache(measure: (text: string, font: string) => number, fontReady: (font: string) => boolean, limit = 20000) {
  const widths = new Map<string, number>();
  const ready = new Set<string>();
  const width = (text: string, font: string): number => {
    const key = font + "\u0000" + text;
    const known = widths.get(key);
    if (known !== undefined) return known;
    const w = measure(text, font);
    if (!ready.has(font)) {
      if (!fontReady(font)) return w;
      ready.add(font);
    }
    if (widths.size >= limit) widths.clear();
    widths.set(key, w);
    return w;
  };
  /** Whether widths in the font are final (taken once its face was loaded). */
  const settled = (font: string): boolean => ready.has(font);
  return Object.assign(width, { settled });
}

let measurer: CanvasRenderingContext2D | null | undefined;
let measurerFont = "";

function canvasWidth(text: string, font: string): number {
  if (measurer === undefined) measurer = typeof document !== "undefined" ? document.createElement("canvas").getContext("2d") : null;
  if (!measurer) return text.length * (parseFloat(/(\d+(?:\.\d+)?)px/.exec(font)?.[1] ?? "13") * 0.55);
  if (measurerFont !== font) measurer.font = measurerFont = font;
  return measurer.measureText(text).width;
}

type Faces = Pick<FontFaceSet, "check" | "load">;

/** Whether a font's face is loaded, fetching it when it is not; `arrived()` counts the faces that
 *  arrived since, and `subscribe` tells when one does, so text measured in a fallback's metrics
 *  can be measured again (a face that fails or still is not there tells nothing). */
export function faceWatch(faces: () => Faces | undefined) {
  const fetching = new Set<string>();
  const listeners = new Set<() => void>();
  let count = 0;
  const loaded = (font: string): boolean => {
    const fonts = faces();
    if (!fonts || typeof fonts.check !== "function") return true;
    try {
      if (fonts.check(font)) return true;
    } catch {
      return true;
    }
    if (!fetching.has(font)) {
      fetching.add(font);
      const done = () => {
        fetching.delete(font);
        if (!fonts.check(font)) return;
        count++;
        for (const f of listeners) f();
      };
      fonts.load(font).then(done, () => fetching.delete(font));
    }
    return false;
  };
  const subscribe = (f: () => void) => {
    listeners.add(f);
    return () => void listeners.delete(f);
  };
  return { loaded, subscribe, arrived: () => count };
}

/** The faces label text is measured in. */
export const labelFaces = faceWatch(() => (typeof document !== "undefined" ? document.fonts : undefined));

/** The width of a text in a CSS font, from a canvas (an estimate where there is none). */
export const textWidth = widthCache(canvasWidth, labelFaces.loaded);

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
