// A page's record asked for the moment the page is chosen, so that the host's answer travels
// while the editor's code and view are still being prepared. Small on purpose: the shell
// imports it ahead of the editor.
import { getNote, type Note } from "../../api";

/** A record asked for longer ago than this is asked for again. */
const FRESH_MS = 3000;

let pending: { id: string; at: number; note: Promise<Note> } | null = null;

export function prefetchNote(id: string): void {
  const note = getNote(id);
  note.catch(() => {});
  pending = { id, at: Date.now(), note };
}

/** The record of `id`: the one asked for when the page was chosen if it is that page's and
 *  recent, else a fresh one. Each prefetched record is handed out once. */
export function takeNote(id: string): Promise<Note> {
  const p = pending;
  pending = null;
  if (p && p.id === id && Date.now() - p.at < FRESH_MS) return p.note;
  return getNote(id);
}
