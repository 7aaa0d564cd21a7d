// Reading numbers from cell texts: "1,200", "$5", "(40)", "12.5%", and dates.
import { MONTH_PATTERN, parseDate } from "./dates";

export type NumberReading =
  | { kind: "empty" }
  | { kind: "number"; value: number; prefix: string; suffix: string }
  | { kind: "date"; value: number }
  | { kind: "text" };

const CURRENCY = /^[$€£¥₹]/u;
const DECIMAL = /^[+-]?(\d+\.?\d*|\.\d+)(e[+-]?\d+)?$/i;

export function readNumber(input: string): NumberReading {
  const text = input.trim();
  if (text === "") return { kind: "empty" };
  let body = text;
  let negative = false;
  if (body.length > 2 && body.startsWith("(") && body.endsWith(")")) {
    negative = true;
    body = body.slice(1, -1).trim();
  }
  let sign = "";
  if (/^[+-][$€£¥₹]/u.test(body)) {
    sign = body[0];
    body = body.slice(1);
  }
  let prefix = "";
  const cur = CURRENCY.exec(body);
  if (cur) {
    prefix = cur[0];
    body = body.slice(cur[0].length);
  }
  let suffix = "";
  if (body.endsWith("%")) {
    suffix = "%";
    body = body.slice(0, -1);
  }
  body = sign + body.replace(/[\s,]/g, "");
  if (DECIMAL.test(body)) {
    const value = Number(body);
    return { kind: "number", value: negative ? -value : value, prefix, suffix };
  }
  if (/\d/.test(text) && (/[-/.:]/.test(text) || MONTH_PATTERN.test(text))) {
    const date = parseDate(text);
    if (date !== null) return { kind: "date", value: date };
  }
  return { kind: "text" };
}

/** A plain cell's value: its number when it reads as one (without "%" applied), else its text. */
export function plainCellValue(text: string): number | string {
  const r = readNumber(text);
  return r.kind === "number" ? r.value : text.trim();
}

/** The number of a text in arithmetic ("%" divides by 100, empty is 0), or null. */
export function textToNumber(text: string): number | null {
  const r = readNumber(text);
  if (r.kind === "empty") return 0;
  if (r.kind !== "number") return null;
  return r.suffix === "%" ? r.value / 100 : r.value;
}
