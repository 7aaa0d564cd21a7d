// Seeded note libraries for the Chromium benchmarks: a repeatable random source, page ids and
// note files written straight into an isolated home's notes folder (the host indexes them at
// start), so every run sees the same library.
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";

/** Seeded generator (mulberry32): numbers in [0, 1). */
export function random(seed) {
  return () => {
    seed |= 0;
    seed = (seed + 0x6d2b79f5) | 0;
    let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const hex = (rand, n) => Array.from({ length: n }, () => Math.floor(rand() * 16).toString(16)).join("");

/** A version-4 form id drawn from the generator. */
export const uuid = (rand) => `${hex(rand, 8)}-${hex(rand, 4)}-4${hex(rand, 3)}-${"89ab"[Math.floor(rand() * 4)]}${hex(rand, 3)}-${hex(rand, 12)}`;

/** A YAML single-quoted scalar. */
export const quote = (text) => `'${text.replace(/'/g, "''")}'`;

/** The notes folder of an isolated home, created when missing. */
export function notesFolder(home) {
  const dir = join(home, "Documents/Quillnest/notes");
  mkdirSync(dir, { recursive: true });
  return dir;
}

/**
 * Writes one note file. `note`: id, title, body, stamp (created and updated), and optionally
 * subject, tags, folder (the notebook's id), notebook (true for a notebook) and favorite.
 */
export function writeNote(dir, note) {
  const tags = [...new Set(note.tags ?? [])];
  const lines = [
    "---",
    `id: ${note.id}`,
    `title: ${quote(note.title)}`,
    `subject: ${quote(note.subject ?? "")}`,
    tags.length ? `tags:\n${tags.map((t) => `- ${t}`).join("\n")}` : "tags: []",
    ...(note.notebook ? ["kind: folder"] : []),
    ...(note.folder ? [`folder: ${note.folder}`] : []),
    "language: en",
    "font: Inter",
    `favorite: ${note.favorite === true}`,
    "wrap: true",
    "preview: false",
    "sidebar: ''",
    "cursor: 0",
    `createdAt: ${note.stamp}`,
    `updatedAt: ${note.stamp}`,
    "---",
    note.body,
    "",
  ];
  writeFileSync(join(dir, `${note.id}.md`), lines.join("\n"));
}
