// The gallery of the Images and Media tabs: asset paths classified by their extension, and the
// small texts and names around uploads and preset GIFs.

export type MediaKind = "gif" | "image" | "audio" | "video";

const IMAGE = new Set(["png", "jpg", "jpeg", "webp", "bmp", "svg", "avif", "ico"]);
const AUDIO = new Set(["mp3", "wav", "ogg", "m4a", "flac", "aac", "opus", "wma"]);

export interface GalleryEntry {
  path: string;
  name: string;
  kind: MediaKind;
}

export function entryName(path: string): string {
  const parts = path.split(/[\\/]/);
  return parts[parts.length - 1];
}

export function classifyAsset(path: string): MediaKind {
  const name = entryName(path);
  const dot = name.lastIndexOf(".");
  const ext = dot > 0 ? name.slice(dot + 1).toLowerCase() : "";
  if (ext === "gif") return "gif";
  if (IMAGE.has(ext)) return "image";
  if (AUDIO.has(ext)) return "audio";
  return "video";
}

export interface Gallery {
  images: GalleryEntry[];
  /** Uploaded GIFs; the saved presets are listed apart. */
  gifs: GalleryEntry[];
  video: GalleryEntry[];
  audio: GalleryEntry[];
}

/** Splits the host's list ("assets/<file>", order kept); paths in a subfolder of the assets
 *  folder are not part of the gallery. */
export function classifyGallery(paths: readonly string[]): Gallery {
  const out: Gallery = { images: [], gifs: [], video: [], audio: [] };
  for (const path of paths) {
    if (/[\\/]/.test(path.replace(/^assets[\\/]/, ""))) continue;
    const entry: GalleryEntry = { path, name: entryName(path), kind: classifyAsset(path) };
    if (entry.kind === "image") out.images.push(entry);
    else if (entry.kind === "gif") {
      if (!entry.name.startsWith("preset-")) out.gifs.push(entry);
    } else if (entry.kind === "audio") out.audio.push(entry);
    else out.video.push(entry);
  }
  return out;
}

/** The extension an upload is saved with: letters and digits after the last dot, "bin" when none. */
export function uploadExtension(fileName: string): string {
  const dot = fileName.lastIndexOf(".");
  const ext = dot >= 0 ? fileName.slice(dot + 1).replace(/[^A-Za-z0-9]/g, "") : "";
  return ext || "bin";
}

export function importingLabel(count: number): string {
  return `Importing ${count} file${count === 1 ? "" : "s"}…`;
}

export const PRESET_GIFS = [
  "Dance Dancing GIF.gif",
  "Dance Party Dancing GIF.gif",
  "Excited Happy Birthday GIF.gif",
  "gif.gif",
  "Goat Bleating GIF.gif",
  "Happy Cat GIF.gif",
  "Party Congrats GIF.gif",
] as const;

export function presetUrl(fileName: string): string {
  return "/app-gifs/" + encodeURIComponent(fileName);
}

/** The asset name a preset is saved under, so the same preset always maps to the same asset. */
export function presetAssetName(fileName: string): string {
  return "preset-" + fileName.replace(/\.gif$/i, "");
}

export const SIDEBAR_TABS = ["elements", "images", "tools", "data", "media"] as const;
export type SidebarTab = (typeof SIDEBAR_TABS)[number];

/** The stored `sidebar` view state; anything that is not a tab name counts as none. */
export function storedTab(value: unknown): SidebarTab | null {
  return typeof value === "string" && (SIDEBAR_TABS as readonly string[]).includes(value) ? (value as SidebarTab) : null;
}
