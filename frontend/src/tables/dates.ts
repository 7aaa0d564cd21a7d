// Dates in cells: texts such as "2024-03-15", "3/15/2024", "15.03.2024", "Mar 15, 2024" or
// "15 March 2024 14:30" read as local time values (milliseconds, as Date keeps them).

const MONTHS = ["jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"];
const FULL = ["january", "february", "march", "april", "may", "june", "july", "august", "september", "october", "november", "december"];

export const MONTH_PATTERN = /jan|feb|mar|apr|may|jun|jul|aug|sep|oct|nov|dec/i;

function monthOf(word: string): number {
  const w = word.toLowerCase();
  const i = MONTHS.indexOf(w.slice(0, 3));
  if (i < 0) return -1;
  return w.length === 3 || FULL[i] === w || (i === 8 && w === "sept") ? i + 1 : -1;
}

const TIME = /^(\d{1,2}):(\d{2})(?::(\d{2}))?\s*([ap]\.?m\.?)?$/i;

function parseTime(text: string): [number, number, number] | null {
  const m = TIME.exec(text);
  if (!m) return null;
  let h = Number(m[1]);
  const min = Number(m[2]);
  const sec = m[3] ? Number(m[3]) : 0;
  if (m[4]) {
    if (h < 1 || h > 12) return null;
    const pm = m[4].toLowerCase().startsWith("p");
    h = (h % 12) + (pm ? 12 : 0);
  }
  if (h > 23 || min > 59 || sec > 59) return null;
  return [h, min, sec];
}

function build(y: number, mo: number, d: number, time: [number, number, number] | null): number | null {
  if (mo < 1 || mo > 12 || d < 1 || d > new Date(y, mo, 0).getDate()) return null;
  const date = new Date(y, mo - 1, d, time?.[0] ?? 0, time?.[1] ?? 0, time?.[2] ?? 0);
  if (y < 100) date.setFullYear(y);
  return date.getTime();
}

/** Splits "date[ T]time" into the date part and a parsed time (null time when none). */
function splitTime(text: string): [string, [number, number, number] | null] | null {
  const m = /^(.*?)(?:[T\s]+(\d{1,2}:\d{2}(?::\d{2})?(?:\s*[ap]\.?m\.?)?))?$/i.exec(text);
  if (!m) return null;
  if (!m[2]) return [m[1], null];
  const t = parseTime(m[2]);
  return t ? [m[1], t] : null;
}

/** The local time value of a date text, or null when the text is not a date. */
export function parseDate(input: string): number | null {
  const text = input.trim();
  if (!text || !/\d/.test(text)) return null;
  const onlyTime = parseTime(text);
  if (onlyTime) return build(1970, 1, 1, onlyTime);
  const split = splitTime(text);
  if (!split) return null;
  const [date, time] = split;
  let m = /^(\d{4})([-/.])(\d{1,2})\2(\d{1,2})$/.exec(date);
  if (m) return build(Number(m[1]), Number(m[3]), Number(m[4]), time);
  m = /^(\d{1,2})\/(\d{1,2})\/(\d{4})$/.exec(date);
  if (m) return build(Number(m[3]), Number(m[1]), Number(m[2]), time);
  m = /^(\d{1,2})([.-])(\d{1,2})\2(\d{4})$/.exec(date);
  if (m) return build(Number(m[4]), Number(m[3]), Number(m[1]), time);
  const words = date.split(/[\s,./-]+/).filter((w) => w !== "");
  if (words.length < 2 || words.length > 3) return null;
  const year = words[words.length - 1];
  if (!/^\d{4}$/.test(year)) return null;
  if (words.length === 2) {
    const mo = monthOf(words[0]);
    return mo > 0 ? build(Number(year), mo, 1, time) : null;
  }
  const [a, b] = words;
  if (/^\d{1,2}$/.test(a) && monthOf(b) > 0) return build(Number(year), monthOf(b), Number(a), time);
  if (/^\d{1,2}$/.test(b) && monthOf(a) > 0) return build(Number(year), monthOf(a), Number(b), time);
  return null;
}

const pad = (n: number) => String(n).padStart(2, "0");

/** year-month-day of a local time value. */
export function formatDate(ms: number): string {
  const d = new Date(ms);
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
}

/** year-month-day hours:minutes of a local time value. */
export function formatDateTime(ms: number): string {
  const d = new Date(ms);
  return `${formatDate(ms)} ${pad(d.getHours())}:${pad(d.getMinutes())}`;
}
