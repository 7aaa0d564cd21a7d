// Signatures: the drawing area's fixed look, and a drawing turned into a trimmed transparent
// PNG saved as an asset — among the saved signatures, or on its own under a fresh name.
import { trimBox } from "./trim";

export const PAD_WIDTH = 480;
export const PAD_HEIGHT = 200;
export const STROKE_WIDTH = 2.5;
export const STROKE_COLOUR = "#1e293b";
export const SIGNATURES = "signatures";

export type SignatureSaver = (bytes: Uint8Array, ext: string, name?: string, subdir?: string) => Promise<string>;

/** Saves the PNG: with `reuse` into the saved signatures under a name the host chooses,
 *  otherwise in the assets folder as "signature-" and a fresh id. Resolves with its path. */
export function saveSignature(png: Uint8Array, reuse: boolean, save: SignatureSaver, newId: () => string = () => crypto.randomUUID()): Promise<string> {
  return reuse ? save(png, "png", undefined, SIGNATURES) : save(png, "png", `signature-${newId()}`);
}

/** The drawing cut to its ink plus a margin of 6 device pixels per CSS pixel, as PNG bytes;
 *  null when nothing is drawn. */
export async function trimmedPng(canvas: HTMLCanvasElement, pixelRatio: number): Promise<Uint8Array | null> {
  const ctx = canvas.getContext("2d");
  if (!ctx) return null;
  const pixels = ctx.getImageData(0, 0, canvas.width, canvas.height);
  const box = trimBox(pixels.data, canvas.width, canvas.height, 6 * pixelRatio);
  if (!box) return null;
  const out = document.createElement("canvas");
  out.width = box.width;
  out.height = box.height;
  out.getContext("2d")?.drawImage(canvas, box.x, box.y, box.width, box.height, 0, 0, box.width, box.height);
  const blob = await new Promise<Blob | null>((resolve) => out.toBlob(resolve, "image/png"));
  if (!blob) throw new Error("The signature could not be encoded as PNG.");
  return new Uint8Array(await blob.arrayBuffer());
}

/** The file name of a saved signature's path ("assets/signatures/a.png" → "a.png"). */
export function signatureFileName(path: string): string {
  return path.split(/[\\/]/).pop() ?? "";
}
