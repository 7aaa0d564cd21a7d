// Formatters shared by the views: dates, byte sizes and the search-query parser.

// The two locale formats, built once: building a format is far dearer than using one, and a
// screen of cards formats dozens of dates.
let dateFormat: Intl.DateTimeFormat | null = null;
let timeFormat: Intl.DateTimeFormat | null = null;

/** Locale date (numeric year, short month, numeric day) · locale time (two-digit hour and minute). */
export function formatDateTime(iso: string): string {
  if (!iso) return "";
  const date = new Date(iso);
  if (Number.isNaN(date.getTime())) return iso;
  dateFormat ??= new Intl.DateTimeFormat(undefined, { year: "numeric", month: "short", day: "numeric" });
  timeFormat ??= new Intl.DateTimeFormat(undefined, { hour: "2-digit", minute: "2-digit" });
  return `${dateFormat.format(date)} · ${timeFormat.format(date)}`;
}

const UNITS = ["KB", "MB", "GB", "TB"];

/** 1023 → "1023 B", 1536 → "1.5 KB", 102400 → "100 KB". */
export function formatBytes(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  let value = bytes / 1024;
  let unit = 0;
  while (value >= 1024 && unit < UNITS.length - 1) {
    value /= 1024;
    unit++;
  }
  return `${value >= 100 ? value.toFixed(0) : value.toFixed(1)} ${UNITS[unit]}`;
}

export interface SearchQuery {
  text: string;
  tags: string[];
  subjects: string[];
}

/** Splits "exam #biology $Year 2" into the text, the tags and the subjects. */
export function parseSearchQuery(query: string): SearchQuery {
  const first = query.search(/[#$]/);
  if (first < 0) return { text: query.trim(), tags: [], subjects: [] };
  const result: SearchQuery = { text: query.slice(0, first).trim(), tags: [], subjects: [] };
  const runs = query.slice(first).match(/[#$][^#$]*/g) ?? [];
  for (const run of runs) {
    let value = run.slice(1).trim();
    if (value.length >= 2 && value.startsWith('"') && value.endsWith('"')) value = value.slice(1, -1).trim();
    if (!value) continue;
    (run[0] === "#" ? result.tags : result.subjects).push(value);
  }
  return result;
}
