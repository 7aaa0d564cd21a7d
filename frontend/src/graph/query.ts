import type { SearchQuery } from "../api/format";
import type { GraphEntry } from "./types";

/**
 * Home's query syntax applied to a graph entry, case-insensitively: the text must occur in the
 * title, the subject or a tag; every tag of the query within some tag; every subject within the
 * subject. "Occur" is a substring test throughout.
 */
export function matchesQuery(entry: GraphEntry, query: SearchQuery): boolean {
  const title = entry.title.toLowerCase();
  const subject = entry.subject.toLowerCase();
  const tags = entry.tags.map((tag) => tag.toLowerCase());
  const text = query.text.toLowerCase();
  if (text && !title.includes(text) && !subject.includes(text) && !tags.some((tag) => tag.includes(text))) {
    return false;
  }
  for (const wanted of query.tags) {
    const needle = wanted.toLowerCase();
    if (!tags.some((tag) => tag.includes(needle))) return false;
  }
  for (const wanted of query.subjects) {
    if (!subject.includes(wanted.toLowerCase())) return false;
  }
  return true;
}
