// Date functions. Dates are texts ("2024-03-15") or local time values in milliseconds.
import { formatDate, formatDateTime, parseDate } from "../dates";
import type { Arg } from "../range";
import { VALUE } from "../values";
import { arity, plain, toNumber, type Fn } from "./args";

const DAY_MS = 86400000;

function timeValue(arg: Arg): number {
  const v = plain(arg);
  if (typeof v === "number") return v;
  if (typeof v === "string") {
    const t = parseDate(v);
    if (t !== null) return t;
  }
  throw VALUE;
}

const part = (f: (d: Date) => number): Fn => (args) => {
  arity(args, 1);
  const d = new Date(timeValue(args[0]));
  if (Number.isNaN(d.getTime())) throw VALUE;
  return f(d);
};

export const DATES: Record<string, Fn> = {
  TODAY: (args) => {
    arity(args, 0);
    return formatDate(Date.now());
  },
  NOW: (args) => {
    arity(args, 0);
    return formatDateTime(Date.now());
  },
  DATE: (args) => {
    arity(args, 3);
    const [y, m, d] = args.map((a) => Math.trunc(toNumber(a)));
    const date = new Date(y, m - 1, d);
    if (Number.isNaN(date.getTime())) throw VALUE;
    return formatDate(date.getTime());
  },
  YEAR: part((d) => d.getFullYear()),
  MONTH: part((d) => d.getMonth() + 1),
  DAY: part((d) => d.getDate()),
  HOUR: part((d) => d.getHours()),
  MINUTE: part((d) => d.getMinutes()),
  WEEKDAY: part((d) => d.getDay() + 1),
  DAYS: (args) => {
    arity(args, 2);
    return Math.round((timeValue(args[0]) - timeValue(args[1])) / DAY_MS);
  },
};
