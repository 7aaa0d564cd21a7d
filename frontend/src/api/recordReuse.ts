// A search answer read against the note list the page already holds. Home asks for the list
// and a search together, and the search's records are, but for a write in between, records of
// that list: a search for one common letter answers megabytes that would be decoded into
// objects the page has already. The answer is cut into its records' texts instead, and a record
// whose text is exactly the text of a record of the list is that record's object (equal texts
// give equal values); any other record, or an answer not written the usual way, means the
// answer is parsed as it stands.
//
// The host writes a record list as `[{"id":...},{"id":...}]` without blanks. Inside a JSON
// string every quote is escaped, so the text `},{"id":"` can only be the boundary between two
// records of that list.
import type { NoteSummary } from "./types";

const FIRST = '[{"id":"';
const BOUNDARY = '},{"id":"';

/** The texts of the records of a list written as the host writes it (each without its braces), or null. */
export function recordTexts(text: string): string[] | null {
  if (text === "[]") return [];
  if (!text.startsWith(FIRST) || !text.endsWith("}]")) return null;
  const texts: string[] = [];
  let at = 2;
  for (;;) {
    const next = text.indexOf(BOUNDARY, at);
    if (next < 0) break;
    texts.push(text.slice(at, next));
    at = next + 3;
  }
  texts.push(text.slice(at, text.length - 2));
  return texts;
}

/** The list's records by their texts, built once per list. */
const byText = new WeakMap<readonly NoteSummary[], Map<string, NoteSummary> | null>();

function recordsByText(list: readonly NoteSummary[], listText: () => string): Map<string, NoteSummary> | null {
  if (byText.has(list)) return byText.get(list)!;
  const texts = recordTexts(listText());
  let map: Map<string, NoteSummary> | null = null;
  // The k-th text is the k-th record only when the cut found exactly the list's records.
  if (texts && texts.length === list.length && texts.every((t, k) => t.startsWith(`"id":${JSON.stringify(list[k].id)},`))) {
    map = new Map();
    for (let k = 0; k < texts.length; k++) map.set(texts[k], list[k]);
  }
  byText.set(list, map);
  return map;
}

/**
 * The records of `answer` (a record list's JSON text) taken from `list`, which was parsed
 * from `listText()`: null unless every record of the answer is, text for text, one of the
 * list's records. `listText` is read once per list.
 */
export function reuseRecords(answer: string, list: readonly NoteSummary[], listText: () => string): NoteSummary[] | null {
  const texts = recordTexts(answer);
  if (!texts) return null;
  if (texts.length === 0) return [];
  const known = recordsByText(list, listText);
  if (!known) return null;
  const records: NoteSummary[] = new Array(texts.length);
  for (let k = 0; k < texts.length; k++) {
    const record = known.get(texts[k]);
    if (!record) return null;
    records[k] = record;
  }
  return records;
}
