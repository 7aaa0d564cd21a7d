import type { GraphEntry } from "./types";

/** A graph entry with empty fields except those given. */
export function entry(id: string, fields: Partial<GraphEntry> = {}): GraphEntry {
  return {
    id,
    title: id.toUpperCase(),
    kind: "page",
    folder: "",
    subject: "",
    tags: [],
    links: [],
    attachments: [],
    createdAt: "",
    updatedAt: "",
    ...fields,
  };
}
