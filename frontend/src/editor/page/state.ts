// The page record the editor holds while a page is open, and the pure rules over it: the change
// signature that tells whether there is anything to save, the view-state key that keeps the
// same wrap/preview/sidebar from being sent twice, the texts of the save status, and the
// leaving rule.
import type { Note, NoteInput } from "../../api";

export interface PageState {
  id: string | null;
  title: string;
  subject: string;
  tags: string[];
  language: string;
  font: string;
  wrap: boolean;
  preview: boolean;
  sidebar: string;
  cursor: number;
  body: string;
  favorite: boolean;
  updatedAt: string | null;
  folder: string | null;
}

export interface PageDefaults {
  language: string;
  font: string;
  wrap: boolean;
}

export function newPageState(folder: string | null, defaults: PageDefaults): PageState {
  return {
    id: null,
    title: "",
    subject: "",
    tags: [],
    language: defaults.language,
    font: defaults.font,
    wrap: defaults.wrap,
    preview: false,
    sidebar: "",
    cursor: 0,
    body: "",
    favorite: false,
    updatedAt: null,
    folder,
  };
}

/** The state of a stored page. Inside a notebook a page has no subject or tags of its own. */
export function pageStateFromNote(note: Note, folder: string | null, defaults: PageDefaults): PageState {
  return {
    id: note.id,
    title: note.title ?? "",
    subject: folder ? "" : (note.subject ?? ""),
    tags: folder ? [] : [...(note.tags ?? [])],
    language: note.language || defaults.language,
    font: note.font || defaults.font,
    wrap: note.wrap ?? defaults.wrap,
    preview: note.preview ?? false,
    sidebar: note.sidebar ?? "",
    cursor: typeof note.cursor === "number" && note.cursor > 0 ? note.cursor : 0,
    body: note.body ?? "",
    favorite: note.favorite ?? false,
    updatedAt: note.updatedAt || null,
    folder,
  };
}

/** What decides whether a page has changes: title, subject and tags trimmed (blank tags dropped),
 *  language, font and body. Wrap, preview, sidebar and cursor are not part of it. */
export function changeSignature(s: Pick<PageState, "title" | "subject" | "tags" | "language" | "font" | "body">): string {
  const tags = s.tags.map((t) => t.trim()).filter((t) => t !== "");
  return JSON.stringify([s.title.trim(), s.subject.trim(), tags, s.language, s.font, s.body]);
}

export function viewStateKey(s: Pick<PageState, "wrap" | "preview" | "sidebar">): string {
  return `${s.wrap}|${s.preview}|${s.sidebar}`;
}

export function noteInput(s: PageState): NoteInput {
  return {
    id: s.id,
    title: s.title,
    subject: s.subject,
    tags: s.tags.map((t) => t.trim()).filter((t) => t !== ""),
    language: s.language,
    font: s.font,
    favorite: s.favorite,
    wrap: s.wrap,
    preview: s.preview,
    sidebar: s.sidebar,
    cursor: s.cursor,
    body: s.body,
    folder: s.folder ?? "",
  };
}

export type SaveStatus = "idle" | "unsaved" | "saving" | "saved" | "error";

/** The status text of the top bar; `time` is the formatted time of the last save, if known. */
export function saveStatusText(status: SaveStatus, time: string | null): string {
  switch (status) {
    case "idle":
      return "";
    case "unsaved":
      return "Unsaved changes";
    case "saving":
      return "Saving…";
    case "saved":
      return time ? `Saved · ${time}` : "Saved";
    case "error":
      return "Save failed";
  }
}

/** The title field keeps no "#" or "$": those start tag and subject terms in searches. */
export function cleanTitle(text: string): string {
  return text.replace(/[#$]/g, "");
}

/** A typed tag as stored: trimmed, leading "#" and "$" removed. */
export function cleanTag(text: string): string {
  return text.trim().replace(/^[#$]+/, "").trim();
}

/** The tags with `typed` added, unless it is empty or already there ignoring case. */
export function addTag(tags: readonly string[], typed: string): string[] {
  const tag = cleanTag(typed);
  if (!tag || tags.some((t) => t.toLowerCase() === tag.toLowerCase())) return [...tags];
  return [...tags, tag];
}

export type LeaveDecision = "leave" | "save-then-leave" | "ask";

/** What leaving the page does: go at once when there is nothing to lose, save first when
 *  auto-save is on and the page can be saved, otherwise ask. */
export function leaveDecision(p: { loaded: boolean; dirty: boolean; autoSave: boolean; title: string }): LeaveDecision {
  if (!p.loaded || !p.dirty) return "leave";
  if (p.autoSave && p.title.trim() !== "") return "save-then-leave";
  return "ask";
}
