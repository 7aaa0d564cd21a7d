// Helpers of the importer's tests: fixtures read from disk and a picture saver that records.
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import type { ImportFile } from "./index";

export function fixture(name: string): Uint8Array {
  return new Uint8Array(readFileSync(fileURLToPath(new URL(`./fixtures/${name}`, import.meta.url))));
}

export function fileOf(name: string, bytes: Uint8Array | string): ImportFile {
  const data = typeof bytes === "string" ? new TextEncoder().encode(bytes) : bytes;
  return { name, arrayBuffer: async () => data.slice().buffer };
}

/** A picture saver keeping what it was given; paths are numbered. */
export function recordingSaver() {
  const saved: Array<{ bytes: Uint8Array; ext: string; path: string }> = [];
  const save = async (bytes: Uint8Array, ext: string) => {
    const path = `assets/doc-images/${saved.length + 1}.${ext}`;
    saved.push({ bytes, ext, path });
    return path;
  };
  return { saved, save };
}
