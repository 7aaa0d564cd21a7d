// The quick switcher's rows: every page and notebook classified, matched against the query by
// title (a run of characters, else the characters in order), ranked (the current page, recently
// opened, this notebook, pages, notebooks, notebook pages; newest first within a rank) and
// grouped under their headings.
import { isNotebook, type NoteSummary } from "../../api";

export type RowKind = "page" | "notebook" | "notebookPage";

export interface SwitcherRow {
  item: NoteSummary;
  kind: RowKind;
  /** Title of the notebook holding a notebook page. */
  notebookTitle: string | null;
  /** Marked character positions in the title, and in the notebook title when the match used it. */
  marks: number[];
  notebookMarks: number[];
  section: SwitcherSection;
  current: boolean;
}

export type SwitcherSection = "Recently opened" | "In this notebook" | "Pages" | "Notebooks" | "Notebook pages";

export const MAX_ROWS = 300;

/** Marks of `query` in `text`: a contiguous run first, else each non-space character in order;
 *  null when it does not match. An empty query matches with no marks. */
export function matchText(query: string, text: string): number[] | null {
  const q = query.trim().toLowerCase();
  if (q === "") return [];
  const t = text.toLowerCase();
  const at = t.indexOf(q);
  if (at >= 0) return Array.from({ length: q.length }, (_, i) => at + i);
  const marks: number[] = [];
  let from = 0;
  for (const ch of q) {
    if (/\s/.test(ch)) continue;
    const found = t.indexOf(ch, from);
    if (found < 0) return null;
    marks.push(found);
    from = found + 1;
  }
  return marks;
}

export interface SwitcherContext {
  currentId: string | null;
  folderId: string | null;
  recent: readonly string[];
}

const RANK_SECTION: SwitcherSection[] = ["Recently opened", "Recently opened", "In this notebook", "Pages", "Notebooks", "Notebook pages"];

export function switcherRows(all: readonly NoteSummary[], query: string, ctx: SwitcherContext): SwitcherRow[] {
  const notebooks = new Map<string, NoteSummary>();
  for (const n of all) if (isNotebook(n)) notebooks.set(n.id, n);
  const recentIndex = new Map(ctx.recent.map((id, i) => [id, i] as const));
  const ranked: { row: SwitcherRow; rank: number; order: number; updated: string }[] = [];
  for (const item of all) {
    if (isNotebook(item) && item.id === ctx.folderId) continue;
    const holder = !isNotebook(item) && item.folder ? notebooks.get(item.folder) : undefined;
    const kind: RowKind = isNotebook(item) ? "notebook" : holder ? "notebookPage" : "page";
    const title = item.title || "Untitled";
    let marks = matchText(query, title);
    let notebookMarks: number[] = [];
    if (!marks && holder) {
      const prefix = (holder.title || "Untitled") + " ";
      const joined = matchText(query, prefix + title);
      if (joined) {
        notebookMarks = joined.filter((i) => i < prefix.length - 1);
        marks = joined.filter((i) => i >= prefix.length).map((i) => i - prefix.length);
      }
    }
    if (!marks) continue;
    const current = item.id === ctx.currentId;
    const recent = recentIndex.get(item.id);
    let rank: number;
    if (current) rank = 0;
    else if (recent !== undefined) rank = 1;
    else if (ctx.folderId && item.folder === ctx.folderId && !isNotebook(item)) rank = 2;
    else rank = kind === "page" ? 3 : kind === "notebook" ? 4 : 5;
    ranked.push({
      row: { item, kind, notebookTitle: holder ? holder.title || "Untitled" : null, marks, notebookMarks, section: RANK_SECTION[rank], current },
      rank,
      order: recent ?? 0,
      updated: item.updatedAt ?? "",
    });
  }
  // times are RFC 3339 in UTC, so plain text order is time order (and much cheaper than a
  // locale-aware comparison over ten thousand rows)
  const newer = (a: string, b: string) => (a > b ? -1 : a < b ? 1 : 0);
  ranked.sort((a, b) => a.rank - b.rank || (a.rank === 1 ? a.order - b.order : newer(a.updated, b.updated)));
  return ranked.slice(0, MAX_ROWS).map((r) => r.row);
}

let last: { all: readonly NoteSummary[]; key: string; rows: SwitcherRow[] } | null = null;

/** `switcherRows`, keeping the last answer: the switcher opens again and again on the same list
 *  and page, and the answer can be worked out while the window is idle. */
export function cachedSwitcherRows(all: readonly NoteSummary[], query: string, ctx: SwitcherContext): SwitcherRow[] {
  const key = JSON.stringify([query, ctx.currentId, ctx.folderId, ctx.recent]);
  if (last && last.all === all && last.key === key) return last.rows;
  const rows = switcherRows(all, query, ctx);
  last = { all, key, rows };
  return rows;
}
