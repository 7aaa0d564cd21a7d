// The Recycle Bin's rows as the views read them: names, type labels, days left, sorting, the
// texts of its confirmations and the plain-text preview of a deleted page.
import type { TrashItem } from "../api";

export interface BinItem extends TrashItem {
  kind?: string;
  title?: string;
  subject?: string;
  file?: string;
  original?: string;
  deletedAt?: string;
  expiresAt?: string;
  size?: number;
  pageCount?: number;
}

const DAY_MS = 86_400_000;
const IMAGE = ["png", "jpg", "jpeg", "webp", "bmp", "svg", "avif", "ico"];
const AUDIO = ["mp3", "wav", "ogg", "m4a", "flac", "aac", "opus", "wma"];

export type TypeLabel = "Notebook" | "Page" | "GIF" | "Image" | "Audio" | "Video";

function extension(file: string | undefined): string {
  const name = (file ?? "").split(/[\\/]/).pop() ?? "";
  const dot = name.lastIndexOf(".");
  return dot >= 0 ? name.slice(dot + 1).toLowerCase() : "";
}

export function typeLabel(item: BinItem): TypeLabel {
  if (item.kind === "folder") return "Notebook";
  if (item.kind !== "asset") return "Page";
  const ext = extension(item.file);
  if (ext === "gif") return "GIF";
  if (IMAGE.includes(ext)) return "Image";
  if (AUDIO.includes(ext)) return "Audio";
  return "Video";
}

export const isImageAsset = (item: BinItem) => item.kind === "asset" && typeLabel(item) === "Image";
export const canPreview = (item: BinItem) => isImageAsset(item) || (item.kind !== "asset" && item.kind !== "folder");

export function shownTitle(item: BinItem): string {
  return item.title && item.title.trim() ? item.title : "Untitled";
}

/** Whole days until expiry, rounded up, never below 0; null when the date does not parse. */
export function daysLeft(expiresAt: string | undefined, now: number = Date.now()): number | null {
  const at = Date.parse(expiresAt ?? "");
  if (Number.isNaN(at)) return null;
  return Math.max(0, Math.ceil((at - now) / DAY_MS));
}

export function daysLeftText(days: number | null): string {
  if (days === null) return "";
  if (days === 0) return "today";
  return `${days} day${days === 1 ? "" : "s"}`;
}

export const plural = (n: number, word: string) => `${n} ${word}${n === 1 ? "" : "s"}`;

export type SortKey = "name" | "type" | "date" | "size" | "expires";
export interface SortOrder {
  key: SortKey;
  ascending: boolean;
}
export const INITIAL_SORT: SortOrder = { key: "date", ascending: false };

/** A click on a column: the sorted one reverses, another starts ascending (Name, Type) or descending. */
export function nextSort(current: SortOrder, key: SortKey): SortOrder {
  if (current.key === key) return { key, ascending: !current.ascending };
  return { key, ascending: key === "name" || key === "type" };
}

const collator = new Intl.Collator(undefined, { sensitivity: "base" });

function compare(key: SortKey, a: BinItem, b: BinItem, now: number): number {
  switch (key) {
    case "name":
      return collator.compare(shownTitle(a), shownTitle(b));
    case "type":
      return typeLabel(a).localeCompare(typeLabel(b));
    case "date": {
      const x = a.deletedAt ?? "";
      const y = b.deletedAt ?? "";
      return x < y ? -1 : x > y ? 1 : 0;
    }
    case "size":
      return (a.size ?? 0) - (b.size ?? 0);
    case "expires":
      return (daysLeft(a.expiresAt, now) ?? 0) - (daysLeft(b.expiresAt, now) ?? 0);
  }
}

/** The sorted view; descending is the exact reverse of ascending, ties included. */
export function sortItems(items: readonly BinItem[], order: SortOrder, now: number = Date.now()): BinItem[] {
  const ascending = [...items].sort((a, b) => compare(order.key, a, b, now));
  return order.ascending ? ascending : ascending.reverse();
}

export interface ConfirmText {
  title: string;
  message: string;
}

/** The question asked before deleting the selected items for good. */
export function deleteForeverText(selected: readonly BinItem[]): ConfirmText {
  const title = selected.length === 1 ? `Delete “${shownTitle(selected[0])}” forever?` : `Delete ${selected.length} items forever?`;
  const pages = selected.filter((item) => item.kind === "folder").reduce((sum, item) => sum + (item.pageCount ?? 0), 0);
  let message = "";
  if (pages > 0) message += `${plural(pages, "page")} inside the notebook${selected.length > 1 ? "s" : ""} will be deleted too. `;
  if (selected.some((item) => item.kind === "asset")) message += "Pages that still use a deleted image or media file will show it as missing. ";
  message += "This cannot be undone.";
  return { title, message };
}

export function emptyBinText(count: number): ConfirmText {
  return { title: "Empty the Recycle Bin?", message: `${plural(count, "item")} will be deleted forever. This cannot be undone.` };
}

/** A deleted page's body as plain text for its preview. */
export function previewText(body: string): string {
  return body
    .replace(/!\[[^\]]*\]\([^)]*\)/g, "[image]")
    .replace(/\[([^\]]*)\]\([^)]*\)/g, "$1")
    .replace(/<[^>]*>/g, "")
    .replace(/&emsp;|&nbsp;|&#32;|&#9;/g, " ")
    .replace(/(\r?\n){3,}/g, "\n\n")
    .trim();
}
