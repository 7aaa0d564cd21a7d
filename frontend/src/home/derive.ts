// The lists Home derives from the loaded records: the base list of the current view, the
// subject and tag groups with their counts, and the visible list of an open group.
import { isNotebook, type NoteSummary } from "../api";

export type Grouping = "notes" | "subjects" | "tags";

export interface Derived {
  notebooks: Map<string, NoteSummary>;
  pageCounts: Map<string, number>;
  base: NoteSummary[];
  subjectGroups: { key: string; count: number }[];
  tagGroups: { key: string; count: number }[];
  allPages: number;
  allNotebooks: number;
}

export function weightOf(item: NoteSummary, pageCounts: Map<string, number>): number {
  return isNotebook(item) ? pageCounts.get(item.id) ?? 0 : 1;
}

function sortedGroups(counts: Map<string, number>): { key: string; count: number }[] {
  return [...counts.entries()]
    .map(([key, count]) => ({ key, count }))
    .sort((a, b) => (a.key === "" ? 1 : b.key === "" ? -1 : a.key.localeCompare(b.key)));
}

export function deriveLists(all: NoteSummary[], results: NoteSummary[], notebooksView: boolean, searched: boolean): Derived {
  const notebooks = new Map<string, NoteSummary>();
  for (const r of all) if (isNotebook(r)) notebooks.set(r.id, r);
  const pageCounts = new Map<string, number>();
  let allPages = 0;
  for (const r of all) {
    if (isNotebook(r)) continue;
    allPages++;
    if (r.folder && notebooks.has(r.folder)) pageCounts.set(r.folder, (pageCounts.get(r.folder) ?? 0) + 1);
  }

  let base: NoteSummary[];
  if (notebooksView) {
    const seen = new Set<string>();
    base = [];
    for (const r of results) {
      const notebook = isNotebook(r) ? r : r.folder ? notebooks.get(r.folder) : undefined;
      if (!notebook || seen.has(notebook.id)) continue;
      seen.add(notebook.id);
      base.push(notebook);
    }
  } else if (searched) {
    base = results;
  } else {
    base = results.filter((r) => isNotebook(r) || !r.folder || !notebooks.has(r.folder));
  }

  const subjects = new Map<string, number>();
  const tags = new Map<string, number>();
  for (const item of base) {
    const weight = weightOf(item, pageCounts);
    const subject = (item.subject ?? "").trim();
    subjects.set(subject, (subjects.get(subject) ?? 0) + weight);
    const itemTags = item.tags ?? [];
    if (itemTags.length === 0) tags.set("", (tags.get("") ?? 0) + weight);
    for (const tag of itemTags) tags.set(tag, (tags.get(tag) ?? 0) + 1);
  }

  return {
    notebooks,
    pageCounts,
    base,
    subjectGroups: sortedGroups(subjects),
    tagGroups: sortedGroups(tags),
    allPages,
    allNotebooks: notebooks.size,
  };
}

/** The items shown: those of the open group, or the whole base list. */
export function visibleList(base: NoteSummary[], mode: Grouping, openSubject: string | null, openTag: string | null): NoteSummary[] {
  if (mode === "subjects" && openSubject !== null) return base.filter((r) => (r.subject ?? "").trim() === openSubject);
  if (mode === "tags" && openTag !== null) {
    return openTag === "" ? base.filter((r) => (r.tags ?? []).length === 0) : base.filter((r) => (r.tags ?? []).includes(openTag));
  }
  return base;
}

/** The next grouping mode ("tags" is skipped in the notebooks view). */
export function nextGrouping(mode: Grouping, notebooksView: boolean): Grouping {
  if (mode === "notes") return "subjects";
  if (mode === "subjects") return notebooksView ? "notes" : "tags";
  return "notes";
}

export const plural = (n: number, word: string) => `${n} ${word}${n === 1 ? "" : "s"}`;

/** "#" and the tag, leading "#" and "$" removed. */
export const tagChip = (tag: string) => "#" + tag.replace(/^[#$]+/, "");

export function deleteOneRequest(item: NoteSummary, pages: number) {
  const name = item.title || "Untitled";
  return {
    title: `${isNotebook(item) ? "Delete notebook " : "Delete "}"${name}"?`,
    message:
      isNotebook(item) && pages > 0
        ? `Its ${plural(pages, "page")} will be deleted too. You can restore it from the Recycle Bin (Settings → Storage).`
        : "You can restore it from the Recycle Bin (Settings → Storage).",
    confirmLabel: "Delete",
    danger: true,
  };
}

export function deleteManyRequest(count: number, pages: number) {
  return {
    title: `Delete ${count} items?`,
    message:
      pages > 0
        ? `The ${plural(pages, "page")} inside the selected notebooks will be deleted too. You can restore them from the Recycle Bin (Settings → Storage).`
        : "You can restore them from the Recycle Bin (Settings → Storage).",
    confirmLabel: "Delete",
    danger: true,
  };
}
