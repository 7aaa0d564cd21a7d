// Conditions, logic and the conditional aggregates.
import { criterion } from "../criteria";
import { Range, type Arg } from "../range";
import { DIV0, VALUE, isError, type Value } from "../values";
import { arity, flatValues, rangeNumber, scalar, toBool, toText, type Fn } from "./args";

function range(arg: Arg): Range {
  if (!(arg instanceof Range)) throw VALUE;
  return arg;
}

/** The numbers of the cells matching the criterion, read from the sum range at the same offset. */
function matching(args: Arg[]): number[] {
  arity(args, 2, 3);
  const test = range(args[0]);
  const sum = args.length > 2 ? range(args[2]) : test;
  const match = criterion(toText(args[1]));
  const out: number[] = [];
  for (let i = 0; i < test.rows; i++) {
    for (let j = 0; j < test.cols; j++) {
      if (!match(test.at(i, j))) continue;
      const v = sum.at(i, j);
      if (isError(v)) throw v;
      const n = rangeNumber(v);
      if (n !== null) out.push(n);
    }
  }
  return out;
}

function logical(args: Arg[]): boolean[] {
  if (args.length === 0) throw VALUE;
  return flatValues(args).map((v) => toBool(v));
}

const is = (f: (v: Value) => boolean): Fn => (args) => {
  arity(args, 1);
  return f(scalar(args[0]));
};

export const CONDITIONS: Record<string, Fn> = {
  TRUE: (args) => {
    arity(args, 0);
    return true;
  },
  FALSE: (args) => {
    arity(args, 0);
    return false;
  },
  IF: (args) => {
    arity(args, 2, 3);
    return toBool(args[0]) ? args[1] : args.length > 2 ? args[2] : false;
  },
  AND: (args) => logical(args).every(Boolean),
  OR: (args) => logical(args).some(Boolean),
  XOR: (args) => logical(args).filter(Boolean).length % 2 === 1,
  NOT: (args) => {
    arity(args, 1);
    return !toBool(args[0]);
  },
  IFERROR: (args) => {
    if (args.length < 2) throw VALUE;
    const first = args[0];
    if (first instanceof Range && first.size !== 1) return args[1];
    const v = scalar(first);
    return isError(v) ? args[1] : v;
  },
  ISBLANK: is((v) => v === ""),
  ISNUMBER: is((v) => typeof v === "number"),
  ISTEXT: is((v) => typeof v === "string" && v !== ""),
  ISERROR: (args) => {
    arity(args, 1);
    const a = args[0];
    if (a instanceof Range && a.size !== 1) return true;
    return isError(scalar(a));
  },
  SUMIF: (args) => matching(args).reduce((s, x) => s + x, 0),
  AVERAGEIF: (args) => {
    const xs = matching(args);
    if (xs.length === 0) throw DIV0;
    return xs.reduce((s, x) => s + x, 0) / xs.length;
  },
  COUNTIF: (args) => {
    arity(args, 2);
    const match = criterion(toText(args[1]));
    return range(args[0]).values().filter(match).length;
  },
};

