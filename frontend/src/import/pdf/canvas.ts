// Drawing surfaces for rendering PDF pages and cutting pictures out of them.

export interface Surface {
  canvas: HTMLCanvasElement | OffscreenCanvas;
  context: CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D;
}

export function createSurface(width: number, height: number): Surface {
  const w = Math.max(1, Math.ceil(width));
  const h = Math.max(1, Math.ceil(height));
  let canvas: HTMLCanvasElement | OffscreenCanvas | null = null;
  if (typeof document !== "undefined") {
    const c = document.createElement("canvas");
    c.width = w;
    c.height = h;
    canvas = c;
  } else if (typeof OffscreenCanvas !== "undefined") canvas = new OffscreenCanvas(w, h);
  const context = canvas?.getContext("2d") as Surface["context"] | null | undefined;
  if (!canvas || !context) throw new Error("Couldn't create a canvas to render the PDF.");
  return { canvas, context };
}

export async function encodePng(surface: Surface): Promise<Uint8Array> {
  let blob: Blob | null = null;
  try {
    const c = surface.canvas;
    blob = "convertToBlob" in c ? await c.convertToBlob({ type: "image/png" }) : await new Promise<Blob | null>((resolve) => c.toBlob(resolve, "image/png"));
  } catch {
    blob = null;
  }
  if (!blob) throw new Error("Couldn't encode a rendered PDF page.");
  return new Uint8Array(await blob.arrayBuffer());
}

/** A part of a surface (pixel box, edges rounded outwards) as a new surface. */
export function cut(source: Surface, x0: number, y0: number, x1: number, y1: number): Surface {
  const left = Math.floor(x0);
  const top = Math.floor(y0);
  const width = Math.ceil(x1) - left;
  const height = Math.ceil(y1) - top;
  const out = createSurface(width, height);
  out.context.drawImage(source.canvas as CanvasImageSource, left, top, width, height, 0, 0, width, height);
  return out;
}

export function release(surface: Surface): void {
  surface.canvas.width = 0;
  surface.canvas.height = 0;
}
