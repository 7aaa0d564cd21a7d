// Display addresses of images stored in the assets folder, as the gallery picker shows them.
import { assetUrl } from "../api";

export const IMAGE_EXTENSIONS = ["png", "jpg", "jpeg", "webp", "bmp", "svg", "avif", "ico"];

/** The lower-cased extension after the last dot of the last path part, or "". */
export function extensionOf(path: string): string {
  const name = path.split(/[\\/]/).pop() ?? "";
  const dot = name.lastIndexOf(".");
  return dot > 0 ? name.slice(dot + 1).toLowerCase() : "";
}

export function isImagePath(path: string): boolean {
  return IMAGE_EXTENSIONS.includes(extensionOf(path));
}

/** The part of a stored path below the assets folder ("assets\sub\a.png" → "sub/a.png"). */
export function relativeAssetPart(path: string): string {
  if (/^assets[\\/]/.test(path)) {
    return path
      .slice(7)
      .split(/[\\/]/)
      .filter((part) => part !== "" && part !== "..")
      .join("/");
  }
  return path.split(/[\\/]/).pop() ?? "";
}

/** The address that shows a stored image; `assetsDir` null while the folder is unknown. */
export function galleryUrl(path: string, assetsDir: string | null): string {
  if (/^(https?|data|blob|asset):/.test(path)) return path;
  if (assetsDir === null) return path;
  return assetUrl(`${assetsDir.replace(/[\\/]+$/, "")}/${relativeAssetPart(path)}`);
}
