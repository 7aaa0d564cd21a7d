// Cell values of the formula engine, their display text and their comparison order.

export type ErrorCode = "#VALUE!" | "#DIV/0!" | "#N/A" | "#REF!" | "#NAME?" | "#CYCLE!";

/** An error value. Thrown, it is raised and ends the formula; held, it travels as a value. */
export class FormulaError {
  private constructor(readonly code: ErrorCode) {}
  private static readonly all = new Map<ErrorCode, FormulaError>();
  static of(code: ErrorCode): FormulaError {
    let e = FormulaError.all.get(code);
    if (!e) FormulaError.all.set(code, (e = new FormulaError(code)));
    return e;
  }
}

export type Value = number | string | boolean | FormulaError;

export const VALUE = FormulaError.of("#VALUE!");
export const DIV0 = FormulaError.of("#DIV/0!");
export const NA = FormulaError.of("#N/A");
export const REF = FormulaError.of("#REF!");
export const NAME = FormulaError.of("#NAME?");
export const CYCLE = FormulaError.of("#CYCLE!");

export function isError(v: unknown): v is FormulaError {
  return v instanceof FormulaError;
}

/** A number rounded to 6 decimals without trailing zeros; "#DIV/0!" when not finite. */
export function formatNumber(n: number): string {
  if (!Number.isFinite(n)) return DIV0.code;
  if (Math.abs(n) >= 1e21) return String(n);
  let s = n.toFixed(6);
  if (s.includes(".")) s = s.replace(/0+$/, "").replace(/\.$/, "");
  return s === "-0" ? "0" : s;
}

export function displayText(v: Value): string {
  if (isError(v)) return v.code;
  if (typeof v === "number") return formatNumber(v);
  if (typeof v === "boolean") return v ? "TRUE" : "FALSE";
  return v;
}

function rank(v: number | string | boolean): number {
  return typeof v === "number" ? 0 : typeof v === "string" ? 1 : 2;
}

/** Numbers < texts < booleans; numbers by value (see compareNumbers), booleans false < true, texts ignoring case. */
export function compareValues(a: number | string | boolean, b: number | string | boolean): number {
  const ra = rank(a);
  const rb = rank(b);
  if (ra !== rb) return ra - rb;
  if (typeof a === "string") {
    const x = a.toLowerCase();
    const y = (b as string).toLowerCase();
    return x < y ? -1 : x > y ? 1 : 0;
  }
  return compareNumbers(Number(a), Number(b));
}

const NOISE = 2 ** -48;

/** Numbers by value, those that differ only in the last bits of binary noise being equal:
 *  0.1 + 0.2 is 0.3 and 1 - 0.9 is 0.1, as in a spreadsheet. */
export function compareNumbers(x: number, y: number): number {
  if (x === y) return 0;
  const d = Math.abs(x - y);
  if (x !== 0 && y !== 0 && d < Math.abs(x) * NOISE && d < Math.abs(y) * NOISE) return 0;
  return x < y ? -1 : 1;
}
