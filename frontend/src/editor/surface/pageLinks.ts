// Page-link suggestions: the pages and notebooks a "[[" link can point at, matched and ordered.
import type { NoteSummary } from "../../api/types";

export type TargetKind = "page" | "notebook" | "notebookPage";

export interface LinkTarget {
  id: string;
  title: string;
  kind: TargetKind;
  notebook: string | null; // the notebook's title, for notebook pages
  updatedAt: string;
}

export const MAX_SUGGESTIONS = 60;

/** Notes as link targets: notebooks, notebook pages (whose notebook exists) and pages. */
export function classifyTargets(notes: readonly NoteSummary[]): LinkTarget[] {
  const notebooks = new Map<string, NoteSummary>();
  for (const n of notes) if (n.kind === "folder") notebooks.set(n.id, n);
  return notes.map((n) => {
    const title = (n.title ?? "").trim() || "Untitled";
    if (n.kind === "folder") return { id: n.id, title, kind: "notebook", notebook: null, updatedAt: n.updatedAt };
    const nb = n.folder ? notebooks.get(n.folder) : undefined;
    if (nb) return { id: n.id, title, kind: "notebookPage", notebook: (nb.title ?? "").trim() || "Untitled", updatedAt: n.updatedAt };
    return { id: n.id, title, kind: "page", notebook: null, updatedAt: n.updatedAt };
  });
}

/** Marked character positions when `query` matches `text` (ignoring case): a contiguous match,
 *  else every non-space query character in order; null when it does not match. */
export function matchText(query: string, text: string): number[] | null {
  const q = query.toLowerCase();
  const t = text.toLowerCase();
  if (!q.trim()) return [];
  const at = t.indexOf(q);
  if (at >= 0) return Array.from({ length: q.length }, (_, i) => at + i);
  const marks: number[] = [];
  let j = 0;
  for (const c of q) {
    if (c === " ") continue;
    const k = t.indexOf(c, j);
    if (k < 0) return null;
    marks.push(k);
    j = k + 1;
  }
  return marks;
}

export interface Suggestion {
  target: LinkTarget;
  /** Marked characters of the title. */
  marks: number[];
}

/** Matching targets in order: recently opened first (in recent order), then pages, notebooks,
 *  notebook pages, each most recently updated first; the open page left out; at most 60. */
export function suggestTargets(targets: LinkTarget[], query: string, openId: string | null, recent: readonly string[] = []): Suggestion[] {
  const rank = { page: 1, notebook: 2, notebookPage: 3 } as const;
  const found: { s: Suggestion; r: number; ri: number }[] = [];
  for (const target of targets) {
    if (target.id === openId) continue;
    let marks = matchText(query, target.title);
    if (!marks && target.kind === "notebookPage" && target.notebook !== null) {
      const joined = matchText(query, `${target.notebook} ${target.title}`);
      if (joined) marks = joined.map((m) => m - target.notebook!.length - 1).filter((m) => m >= 0);
    }
    if (!marks) continue;
    const ri = recent.indexOf(target.id);
    found.push({ s: { target, marks }, r: ri >= 0 ? 0 : rank[target.kind], ri });
  }
  found.sort((a, b) => a.r - b.r || (a.r === 0 ? a.ri - b.ri : b.s.target.updatedAt.localeCompare(a.s.target.updatedAt)));
  return found.slice(0, MAX_SUGGESTIONS).map((f) => f.s);
}

/** Replaces the typed brackets and query by the target's title linked to the page, then a space. */
export function pageLinkContent(target: { id: string; title: string }) {
  const title = target.title.trim() || "Untitled";
  return [
    { type: "text", text: title, marks: [{ type: "link", attrs: { href: `quillnest://${target.id}` } }] },
    { type: "text", text: " " },
  ];
}
