// Reading zip packages (.docx, .pptx, .xlsx) within bounds: a package declaring more than
// MAX_PACKAGE_BYTES of content, or a part inflating past MAX_PART_BYTES whatever it declares,
// fails with a message before it can fill the memory.
import JSZip from "jszip";
import { decodeText } from "./text";
import { parseXml, type XmlElement } from "./xml";

export const MAX_PART_BYTES = 64 * 1024 * 1024;
export const MAX_PACKAGE_BYTES = 256 * 1024 * 1024;
export const MAX_PACKAGE_ENTRIES = 20000;

export const TOO_LARGE = "This file is too large to import once unpacked (it may be a zip bomb).";
export const NOT_A_PACKAGE = "This file is damaged or isn't a zip package.";

export interface Package {
  has(path: string): boolean;
  /** The bytes of a part, or null when it is missing. */
  bytes(path: string): Promise<Uint8Array | null>;
  /** The text of a part, or null when it is missing. */
  text(path: string): Promise<string | null>;
  /** The XML of a part, or null when it is missing. */
  xml(path: string): Promise<XmlElement | null>;
}

interface ZipStream {
  on(event: "data", listener: (chunk: Uint8Array) => void): ZipStream;
  on(event: "error" | "end", listener: () => void): ZipStream;
  pause(): ZipStream;
  resume(): ZipStream;
}

interface SizedEntry {
  _data?: { uncompressedSize?: number };
}

/** Opens a zip package and checks the sizes its entries declare. */
export async function openPackage(data: Uint8Array): Promise<Package> {
  let zip: JSZip;
  try {
    zip = await JSZip.loadAsync(data, { checkCRC32: false });
  } catch {
    throw new Error(NOT_A_PACKAGE);
  }
  const entries = Object.values(zip.files);
  if (entries.length > MAX_PACKAGE_ENTRIES) throw new Error(TOO_LARGE);
  let declared = 0;
  for (const entry of entries) {
    const size = (entry as unknown as SizedEntry)._data?.uncompressedSize ?? 0;
    if (size > MAX_PART_BYTES) throw new Error(TOO_LARGE);
    declared += size;
  }
  if (declared > MAX_PACKAGE_BYTES) throw new Error(TOO_LARGE);
  let inflated = 0;
  const find = (path: string) => zip.file(path.replace(/^\//, "")) ?? null;

  const bytes = async (path: string): Promise<Uint8Array | null> => {
    const entry = find(path);
    if (!entry) return null;
    const chunks: Uint8Array[] = [];
    let size = 0;
    await new Promise<void>((resolve, reject) => {
      const stream = (entry as unknown as { internalStream(type: "uint8array"): ZipStream }).internalStream("uint8array");
      stream
        .on("data", (chunk: Uint8Array) => {
          size += chunk.length;
          inflated += chunk.length;
          if (size > MAX_PART_BYTES || inflated > MAX_PACKAGE_BYTES) {
            stream.pause();
            reject(new Error(TOO_LARGE));
            return;
          }
          chunks.push(chunk);
        })
        .on("error", () => reject(new Error(NOT_A_PACKAGE)))
        .on("end", () => resolve())
        .resume();
    });
    if (chunks.length === 1) return chunks[0];
    const out = new Uint8Array(size);
    let at = 0;
    for (const c of chunks) {
      out.set(c, at);
      at += c.length;
    }
    return out;
  };
  const text = async (path: string) => {
    const b = await bytes(path);
    return b === null ? null : decodeText(b);
  };
  return {
    has: (path) => find(path) !== null,
    bytes,
    text,
    xml: async (path) => {
      const t = await text(path);
      return t === null ? null : parseXml(t);
    },
  };
}

/** Reads a relationships part: id → { target resolved against the base folder, external }. */
export async function readRelationships(pkg: Package, relsPath: string, baseDir: string): Promise<Map<string, { target: string; external: boolean }>> {
  const map = new Map<string, { target: string; external: boolean }>();
  const xml = await pkg.xml(relsPath);
  if (!xml) return map;
  for (const rel of xml.children) {
    if (typeof rel === "string" || rel.name !== "Relationship") continue;
    const id = rel.attrs.Id;
    const target = rel.attrs.Target ?? "";
    if (!id) continue;
    const external = rel.attrs.TargetMode === "External";
    map.set(id, { target: external ? target : resolvePath(baseDir, target), external });
  }
  return map;
}

/** A package path from a target relative to a folder; a leading "/" means the package root. */
export function resolvePath(baseDir: string, target: string): string {
  const parts = target.startsWith("/") ? [] : baseDir.split("/").filter(Boolean);
  for (const seg of target.split("/")) {
    if (!seg || seg === ".") continue;
    if (seg === "..") parts.pop();
    else parts.push(seg);
  }
  return parts.join("/");
}
