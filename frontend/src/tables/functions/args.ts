// Conversions of function arguments and operands.
import { readNumber, textToNumber } from "../numbers";
import { Range, type Arg } from "../range";
import { DIV0, VALUE, displayText, isError, type FormulaError, type Value } from "../values";

export type Fn = (args: Arg[]) => Arg;

/** One value: a range must be a single cell. Error values are returned, not raised. */
export function scalar(arg: Arg): Value {
  return arg instanceof Range ? arg.single() : arg;
}

/** One value that is not an error (an error value is raised). */
export function plain(arg: Arg): number | string | boolean {
  const v = scalar(arg);
  if (isError(v)) throw v;
  return v;
}

export function toNumber(arg: Arg): number {
  const v = plain(arg);
  if (typeof v === "number") return v;
  if (typeof v === "boolean") return v ? 1 : 0;
  const n = textToNumber(v);
  if (n === null) throw VALUE;
  return n;
}

export function toText(arg: Arg): string {
  return displayText(plain(arg));
}

export function toBool(arg: Arg): boolean {
  const v = plain(arg);
  if (typeof v === "boolean") return v;
  if (typeof v === "number") return v !== 0;
  const t = v.trim().toUpperCase();
  if (t === "TRUE") return true;
  if (t === "FALSE" || t === "") return false;
  throw VALUE;
}

/** The number of a text inside a range (numeric texts only), or null. */
export function rangeNumber(v: Value): number | null {
  if (typeof v === "number") return v;
  if (typeof v === "string") {
    const r = readNumber(v);
    if (r.kind === "number") return r.suffix === "%" ? r.value / 100 : r.value;
  }
  return null;
}

/** The numbers of the arguments: the numbers and numeric texts of ranges (error values in
 *  them raised), and each other argument converted to a number. */
export function numbers(args: Arg[]): readonly number[] {
  if (args.length === 1 && args[0] instanceof Range) {
    const got = args[0].derived("n", () => rangeNumbers(args[0] as Range));
    if (isError(got)) throw got;
    return got;
  }
  const out: number[] = [];
  for (const a of args) {
    if (a instanceof Range) {
      const got = a.derived("n", () => rangeNumbers(a));
      if (isError(got)) throw got;
      for (const n of got) out.push(n);
    } else out.push(toNumber(a));
  }
  return out;
}

/** The sum of a range's numbers, added in reading order. A range one row longer than one
 *  already summed (running totals down a column: B$2:B2, B$2:B3, …) adds its last row to that
 *  sum, so a column of running totals costs one pass, not one pass per row. */
export function rangeSum(a: Range): number {
  const got = a.derived("s", (): number | FormulaError => {
    const above = a.derivedAbove<number | FormulaError>("s");
    if (above !== undefined) {
      if (isError(above)) return above;
      let s = above;
      for (let j = 0; j < a.cols; j++) {
        const v = a.at(a.rows - 1, j);
        if (isError(v)) return v;
        const n = rangeNumber(v);
        if (n !== null) s += n;
      }
      return s;
    }
    const ns = a.derived("n", () => rangeNumbers(a));
    return isError(ns) ? ns : ns.reduce((s, x) => s + x, 0);
  });
  if (isError(got)) throw got;
  return got;
}

function rangeNumbers(a: Range): number[] | FormulaError {
  const out: number[] = [];
  for (const v of a.values()) {
    if (isError(v)) return v;
    const n = rangeNumber(v);
    if (n !== null) out.push(n);
  }
  return out;
}

/** Every value of the arguments, ranges flattened. */
export function flatValues(args: Arg[]): readonly Value[] {
  const out: Value[] = [];
  for (const a of args) {
    if (a instanceof Range) out.push(...a.values());
    else out.push(a);
  }
  return out;
}

/** Raises "#VALUE!" unless the argument count is within min…max. */
export function arity(args: Arg[], min: number, max = min): void {
  if (args.length < min || args.length > max) throw VALUE;
}

/** The argument as a range (a single value becomes a one-cell list). */
export function asList(arg: Arg): readonly Value[] {
  return arg instanceof Range ? arg.values() : [arg];
}

export function optNumber(args: Arg[], i: number, dflt: number): number {
  return i < args.length ? toNumber(args[i]) : dflt;
}

/** A finite result, else "#DIV/0!". */
export function finite(n: number): number {
  if (!Number.isFinite(n)) throw DIV0;
  return n;
}
