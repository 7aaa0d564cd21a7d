// Compound files (.doc, .ppt): opened with the cfb reader, whose failures on damaged files
// become one message; streams are looked up by name.
import * as CFB from "cfb";

export const DAMAGED_OLE = "This file is damaged (its compound-file structure couldn't be read).";

export interface Compound {
  stream(name: string): Uint8Array | null;
}

export function openCompound(data: Uint8Array): Compound {
  let cfb: CFB.CFB$Container;
  try {
    cfb = CFB.read(data, { type: "array" });
  } catch {
    throw new Error(DAMAGED_OLE);
  }
  return {
    stream(name) {
      const entry = cfb.FileIndex.find((e) => e.type === 2 && e.name === name);
      if (!entry || !entry.content) return null;
      const c = entry.content as Uint8Array | number[];
      const bytes = c instanceof Uint8Array ? c : Uint8Array.from(c);
      return bytes.subarray(0, Math.min(bytes.length, entry.size));
    },
  };
}
