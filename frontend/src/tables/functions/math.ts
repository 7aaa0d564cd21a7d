// Math and statistics functions.
import { Range, type Arg } from "../range";
import { DIV0, NA, VALUE, isError } from "../values";
import { arity, finite, numbers, optNumber, rangeNumber, rangeSum, toNumber, asList, flatValues, type Fn } from "./args";

/** Removes the last bits of binary noise (1.005 * 100 is 100.49999999999999). */
const settle = (x: number) => Number(x.toPrecision(15));

type Mode = "near" | "up" | "down";

export function roundTo(n: number, digits: number, mode: Mode): number {
  const d = Math.trunc(digits);
  const f = Math.pow(10, d);
  const x = settle(Math.abs(n) * f);
  const r = mode === "near" ? Math.round(x) : mode === "up" ? Math.ceil(x) : Math.floor(x);
  const out = (Math.sign(n) * r) / f;
  return out === 0 ? 0 : out;
}

const one = (f: (x: number) => number): Fn => (args) => {
  arity(args, 1);
  return finite(f(toNumber(args[0])));
};

const rounding = (mode: Mode): Fn => (args) => {
  arity(args, 1, 2);
  return roundTo(toNumber(args[0]), optNumber(args, 1, 0), mode);
};

function sorted(args: Arg[]): number[] {
  return [...numbers(args)].sort((a, b) => a - b);
}

function variance(args: Arg[]): number {
  const xs = numbers(args);
  if (xs.length < 2) throw DIV0;
  const mean = xs.reduce((s, x) => s + x, 0) / xs.length;
  return xs.reduce((s, x) => s + (x - mean) * (x - mean), 0) / (xs.length - 1);
}

function kth(args: Arg[], largest: boolean): number {
  arity(args, 2);
  const xs = sorted([args[0]]);
  const k = Math.ceil(toNumber(args[1]));
  if (k < 1 || k > xs.length) throw NA;
  return largest ? xs[xs.length - k] : xs[k - 1];
}

function average(args: Arg[]): number {
  const xs = numbers(args);
  if (xs.length === 0) throw DIV0;
  return xs.reduce((s, x) => s + x, 0) / xs.length;
}

export const MATH: Record<string, Fn> = {
  SUM: (args) => (args.length === 1 && args[0] instanceof Range ? rangeSum(args[0]) : numbers(args).reduce((s, x) => s + x, 0)),
  PRODUCT: (args) => {
    const xs = numbers(args);
    return xs.length === 0 ? 0 : xs.reduce((p, x) => p * x, 1);
  },
  AVERAGE: average,
  AVG: average,
  COUNT: (args) => {
    let n = 0;
    for (const a of args) {
      if (a instanceof Range) n += a.values().filter((v) => !isError(v) && rangeNumber(v) !== null).length;
      else {
        try {
          toNumber(a);
          n++;
        } catch {
          // a value that is not a number is not counted
        }
      }
    }
    return n;
  },
  COUNTA: (args) => flatValues(args).filter((v) => v !== "").length,
  COUNTBLANK: (args) => flatValues(args).filter((v) => v === "").length,
  MIN: (args) => {
    const xs = numbers(args);
    return xs.length === 0 ? 0 : Math.min(...xs);
  },
  MAX: (args) => {
    const xs = numbers(args);
    return xs.length === 0 ? 0 : Math.max(...xs);
  },
  MEDIAN: (args) => {
    const xs = sorted(args);
    if (xs.length === 0) throw DIV0;
    const m = xs.length >> 1;
    return xs.length % 2 ? xs[m] : (xs[m - 1] + xs[m]) / 2;
  },
  MODE: (args) => {
    const counts = new Map<number, number>();
    let best: number | null = null;
    let bestCount = 1;
    for (const x of numbers(args)) {
      const c = (counts.get(x) ?? 0) + 1;
      counts.set(x, c);
    }
    for (const [x, c] of counts) {
      if (c > bestCount) {
        best = x;
        bestCount = c;
      }
    }
    if (best === null) throw NA;
    return best;
  },
  STDEV: (args) => Math.sqrt(variance(args)),
  VAR: variance,
  LARGE: (args) => kth(args, true),
  SMALL: (args) => kth(args, false),
  SUMPRODUCT: (args) => {
    if (args.length === 0) throw VALUE;
    const lists = args.map(asList);
    const len = lists[0].length;
    if (lists.some((l) => l.length !== len)) throw VALUE;
    let sum = 0;
    for (let i = 0; i < len; i++) {
      let p = 1;
      for (const l of lists) {
        const v = l[i];
        if (isError(v)) throw v;
        p *= rangeNumber(v) ?? 0;
      }
      sum += p;
    }
    return sum;
  },
  ABS: one(Math.abs),
  SQRT: one((x) => {
    if (x < 0) throw VALUE;
    return Math.sqrt(x);
  }),
  EXP: one(Math.exp),
  LN: one((x) => {
    if (x <= 0) throw VALUE;
    return Math.log(x);
  }),
  LOG10: one((x) => {
    if (x <= 0) throw VALUE;
    return Math.log10(x);
  }),
  INT: one(Math.floor),
  SIGN: one(Math.sign),
  LOG: (args) => {
    arity(args, 1, 2);
    const x = toNumber(args[0]);
    const base = optNumber(args, 1, 10);
    if (x <= 0 || base <= 0 || base === 1) throw VALUE;
    return finite(Math.log(x) / Math.log(base));
  },
  ROUND: rounding("near"),
  ROUNDUP: rounding("up"),
  ROUNDDOWN: rounding("down"),
  TRUNC: rounding("down"),
  CEILING: (args) => {
    arity(args, 1, 2);
    const x = toNumber(args[0]);
    const sig = optNumber(args, 1, 1);
    if (sig === 0) return 0;
    return Math.ceil(settle(x / sig)) * sig;
  },
  FLOOR: (args) => {
    arity(args, 1, 2);
    const x = toNumber(args[0]);
    const sig = optNumber(args, 1, 1);
    if (sig === 0) throw DIV0;
    return Math.floor(settle(x / sig)) * sig;
  },
  MOD: (args) => {
    arity(args, 2);
    const x = toNumber(args[0]);
    const d = toNumber(args[1]);
    if (d === 0) throw DIV0;
    return x - d * Math.floor(x / d);
  },
  POWER: (args) => {
    arity(args, 2);
    return Math.pow(toNumber(args[0]), toNumber(args[1]));
  },
  PI: (args) => {
    arity(args, 0);
    return Math.PI;
  },
};
