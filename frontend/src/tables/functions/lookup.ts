// Lookup functions.
import { Range, type Arg } from "../range";
import { NA, REF, VALUE, compareValues, isError, type Value } from "../values";
import { arity, optNumber, plain, toBool, toNumber, type Fn } from "./args";

function range(arg: Arg): Range {
  if (!(arg instanceof Range)) throw VALUE;
  return arg;
}

/** The index of the key: exact, or the last key comparing ≤ the value before one compares greater. */
function find(keys: readonly Value[], value: number | string | boolean, exact: boolean): number {
  let found = -1;
  for (let i = 0; i < keys.length; i++) {
    const k = keys[i];
    if (isError(k)) continue;
    const c = compareValues(k, value);
    if (exact) {
      if (c === 0) return i;
    } else {
      if (c > 0) break;
      found = i;
    }
  }
  return found;
}

/** A key under which equal values (by the comparison order) meet; numbers are taken to 15
 *  digits, inside what the comparison counts as equal. */
function equalityKey(v: number | string | boolean): string {
  return typeof v === "string" ? "s" + v.toLowerCase() : typeof v === "number" ? "n" + Number(v.toPrecision(15)) : "b" + v;
}

/** The first index of each distinct key, skipping error values. */
function keyIndex(keys: readonly Value[]): Map<string, number> {
  const map = new Map<string, number>();
  keys.forEach((k, i) => {
    if (isError(k)) return;
    const key = equalityKey(k);
    if (!map.has(key)) map.set(key, i);
  });
  return map;
}

/** The first key equal to the value: through the index, or, for a number the index misses (one
 *  equal to a key only within the noise), by reading the keys. */
function exactIndex(keys: readonly Value[], value: number | string | boolean, index: () => Map<string, number>): number {
  const at = index().get(equalityKey(value));
  if (at !== undefined) return at;
  return typeof value === "number" ? find(keys, value, true) : -1;
}

function lookup(args: Arg[], vertical: boolean): Value {
  arity(args, 3, 4);
  const value = plain(args[0]);
  const table = range(args[1]);
  const index = Math.trunc(toNumber(args[2]));
  const exact = args.length > 3 && !toBool(args[3]);
  if (index < 1) throw VALUE;
  const keys = table.derived(vertical ? "vk" : "hk", () => {
    const n = vertical ? table.rows : table.cols;
    const out: Value[] = [];
    for (let i = 0; i < n; i++) out.push(vertical ? table.at(i, 0) : table.at(0, i));
    return out;
  });
  const at = exact ? exactIndex(keys, value, () => table.derived(vertical ? "vx" : "hx", () => keyIndex(keys))) : find(keys, value, false);
  if (at < 0) throw NA;
  if (index > (vertical ? table.cols : table.rows)) return "";
  return vertical ? table.at(at, index - 1) : table.at(index - 1, at);
}

export const LOOKUP: Record<string, Fn> = {
  VLOOKUP: (args) => lookup(args, true),
  HLOOKUP: (args) => lookup(args, false),
  INDEX: (args) => {
    arity(args, 2, 3);
    const table = range(args[0]);
    const row = Math.trunc(toNumber(args[1]));
    const col = Math.trunc(optNumber(args, 2, 1));
    if (row < 1 || col < 1 || row > table.rows || col > table.cols) throw REF;
    return table.at(row - 1, col - 1);
  },
  MATCH: (args) => {
    arity(args, 2, 3);
    const value = plain(args[0]);
    const keys = range(args[1]).values();
    const type = Math.sign(Math.trunc(optNumber(args, 2, 1)));
    let found = -1;
    keys.forEach((k, i) => {
      if (isError(k)) return;
      const c = compareValues(k, value);
      if (type === 0 ? c === 0 && found < 0 : type > 0 ? c <= 0 : c >= 0) found = i;
    });
    if (found < 0) throw NA;
    return found + 1;
  },
  CHOOSE: (args) => {
    if (args.length < 2) throw VALUE;
    const k = Math.trunc(toNumber(args[0]));
    if (k < 1 || k >= args.length) throw VALUE;
    return args[k];
  },
};
