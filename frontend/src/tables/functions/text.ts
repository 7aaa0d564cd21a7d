// Text functions.
import { textToNumber } from "../numbers";
import type { Arg } from "../range";
import { VALUE, displayText, isError } from "../values";
import { arity, flatValues, optNumber, toBool, toNumber, toText, type Fn } from "./args";

function joinAll(args: Arg[]): string {
  return flatValues(args)
    .map((v) => {
      if (isError(v)) throw v;
      return displayText(v);
    })
    .join("");
}

const textCase = (f: (s: string) => string): Fn => (args) => {
  arity(args, 1);
  return f(toText(args[0]));
};

function position(args: Arg[], ignoreCase: boolean): number {
  arity(args, 2, 3);
  let what = toText(args[0]);
  let within = toText(args[1]);
  const start = Math.trunc(optNumber(args, 2, 1));
  if (start < 1 || start > within.length + 1) throw VALUE;
  if (ignoreCase) {
    what = what.toLowerCase();
    within = within.toLowerCase();
  }
  const at = within.indexOf(what, start - 1);
  if (at < 0) throw VALUE;
  return at + 1;
}

export const TEXT: Record<string, Fn> = {
  CONCATENATE: joinAll,
  CONCAT: joinAll,
  TEXTJOIN: (args) => {
    if (args.length < 3) throw VALUE;
    const sep = toText(args[0]);
    const skip = toBool(args[1]);
    const parts = flatValues(args.slice(2)).map((v) => {
      if (isError(v)) throw v;
      return displayText(v);
    });
    return (skip ? parts.filter((p) => p !== "") : parts).join(sep);
  },
  LEFT: (args) => {
    arity(args, 1, 2);
    const n = Math.trunc(optNumber(args, 1, 1));
    if (n < 0) throw VALUE;
    return toText(args[0]).slice(0, n);
  },
  RIGHT: (args) => {
    arity(args, 1, 2);
    const s = toText(args[0]);
    const n = Math.trunc(optNumber(args, 1, 1));
    if (n < 0) throw VALUE;
    return n === 0 ? "" : s.slice(-n);
  },
  MID: (args) => {
    arity(args, 3);
    const s = toText(args[0]);
    const start = Math.trunc(toNumber(args[1]));
    const len = Math.trunc(toNumber(args[2]));
    if (start < 1 || len < 0) throw VALUE;
    return s.slice(start - 1, start - 1 + len);
  },
  LEN: (args) => {
    arity(args, 1);
    return toText(args[0]).length;
  },
  LOWER: textCase((s) => s.toLowerCase()),
  UPPER: textCase((s) => s.toUpperCase()),
  PROPER: textCase((s) => s.toLowerCase().replace(/(^|[^\p{L}])(\p{L})/gu, (_, a: string, b: string) => a + b.toUpperCase())),
  TRIM: textCase((s) => s.trim().replace(/\s+/g, " ")),
  REPT: (args) => {
    arity(args, 2);
    const s = toText(args[0]);
    const n = Math.max(0, Math.trunc(toNumber(args[1])));
    if (s.length * n > 32767) throw VALUE;
    return s.repeat(n);
  },
  SUBSTITUTE: (args) => {
    arity(args, 3);
    const s = toText(args[0]);
    const from = toText(args[1]);
    const to = toText(args[2]);
    return from === "" ? s : s.split(from).join(to);
  },
  REPLACE: (args) => {
    arity(args, 4);
    const s = toText(args[0]);
    const start = Math.trunc(toNumber(args[1]));
    const len = Math.trunc(toNumber(args[2]));
    if (start < 1 || len < 0) throw VALUE;
    return s.slice(0, start - 1) + toText(args[3]) + s.slice(start - 1 + len);
  },
  FIND: (args) => position(args, false),
  SEARCH: (args) => position(args, true),
  EXACT: (args) => {
    arity(args, 2);
    return toText(args[0]) === toText(args[1]);
  },
  VALUE: (args) => {
    arity(args, 1);
    const text = toText(args[0]);
    const n = text.trim() === "" ? null : textToNumber(text);
    if (n === null) throw VALUE;
    return n;
  },
  CHAR: (args) => {
    arity(args, 1);
    const code = Math.trunc(toNumber(args[0]));
    if (code < 1 || code > 65535) throw VALUE;
    return String.fromCharCode(code);
  },
  CODE: (args) => {
    arity(args, 1);
    const s = toText(args[0]);
    if (s === "") throw VALUE;
    return s.charCodeAt(0);
  },
};
