// The lists Home derives from the loaded records: the base list of the current view, the
// subject and tag groups with their counts, and the visible list of an open group.
import { isNotebook, type NoteSummary } from "../api";

export type Grouping = "notes" | "subjects" | "tags";

/** What Home derives from the list of all records alone; kept while that list is unchanged. */
export interface LibraryIndex {
  notebooks: Map<string, NoteSummary>;
  pageCounts: Map<string, number>;
  allPages: number;
  allNotebooks: number;
}

export type Group = { key: string; count: number };

export function weightOf(item: NoteSummary, pageCounts: Map<string, number>): number {
  return isNotebook(item) ? pageCounts.get(item.id) ?? 0 : 1;
}

function sortedGroups(counts: Map<string, number>): Group[] {
  return [...counts.entries()]
    .map(([key, count]) => ({ key, count }))
    .sort((a, b) => (a.key === "" ? 1 : b.key === "" ? -1 : a.key.localeCompare(b.key)));
}

/** Notebooks by id and the page count of each notebook, over all records. */
export function indexLibrary(all: readonly NoteSummary[]): LibraryIndex {
  // One pass over the records: pages are counted by the folder they name, and the counts of
  // folders that are not notebooks are dropped at the end.
  const notebooks = new Map<string, NoteSummary>();
  const byFolder = new Map<string, number>();
  let allPages = 0;
  for (const r of all) {
    if (isNotebook(r)) {
      notebooks.set(r.id, r);
      continue;
    }
    allPages++;
    if (r.folder) byFolder.set(r.folder, (byFolder.get(r.folder) ?? 0) + 1);
  }
  const pageCounts = new Map<string, number>();
  for (const [folder, count] of byFolder) if (notebooks.has(folder)) pageCounts.set(folder, count);
  return { notebooks, pageCounts, allPages, allNotebooks: notebooks.size };
}

/** The base list of the current view, built from the results in their order. */
export function baseList(index: LibraryIndex, results: readonly NoteSummary[], notebooksView: boolean, searched: boolean): readonly NoteSummary[] {
  if (notebooksView) {
    const seen = new Set<string>();
    const base: NoteSummary[] = [];
    for (const r of results) {
      const notebook = isNotebook(r) ? r : r.folder ? index.notebooks.get(r.folder) : undefined;
      if (!notebook || seen.has(notebook.id)) continue;
      seen.add(notebook.id);
      base.push(notebook);
    }
    return base;
  }
  if (searched) return results;
  return results.filter((r) => isNotebook(r) || !r.folder || !index.notebooks.has(r.folder));
}

/** Subject groups (by trimmed subject, weighted) or tag groups, sorted with the empty key last. */
export function groupsOf(base: readonly NoteSummary[], pageCounts: Map<string, number>, by: "subjects" | "tags"): Group[] {
  const counts = new Map<string, number>();
  for (const item of base) {
    const weight = weightOf(item, pageCounts);
    if (by === "subjects") {
      const subject = (item.subject ?? "").trim();
      counts.set(subject, (counts.get(subject) ?? 0) + weight);
      continue;
    }
    const itemTags = item.tags ?? [];
    if (itemTags.length === 0) counts.set("", (counts.get("") ?? 0) + weight);
    for (const tag of itemTags) counts.set(tag, (counts.get(tag) ?? 0) + 1);
  }
  return sortedGroups(counts);
}

/** The sum of the items' weights and the number of notebooks among them. */
export function totalsOf(items: readonly NoteSummary[], pageCounts: Map<string, number>): { pages: number; notebooks: number } {
  let pages = 0;
  let notebooks = 0;
  for (const item of items) {
    pages += weightOf(item, pageCounts);
    if (isNotebook(item)) notebooks++;
  }
  return { pages, notebooks };
}

/** The items shown: those of the open group, or the whole base list. */
export function visibleList(base: readonly NoteSummary[], mode: Grouping, openSubject: string | null, openTag: string | null): readonly NoteSummary[] {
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
