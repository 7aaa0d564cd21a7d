// Evaluation of a grid: each formula cell at most once (results cached); a formula reached
// again while it is being evaluated is a cycle.
import { comparisonHolds } from "./criteria";
import { FUNCTIONS } from "./functions";
import { toNumber, toText, scalar } from "./functions/args";
import { plainCellValue } from "./numbers";
import { parseFormula, type Node } from "./parse";
import { Range, type Arg, type CellSource } from "./range";
import { CYCLE, DIV0, FormulaError, NAME, VALUE, compareValues, displayText, isError, type Value } from "./values";

export type Grid = string[][];

export function isFormula(text: string): boolean {
  const t = text.trim();
  return t.length > 1 && t.startsWith("=");
}

const PENDING = Symbol("pending");

export class GridEvaluator implements CellSource {
  readonly rows: number;
  readonly cols: number;
  /** Every cell's value once read: plain cells are read once, formulas evaluated once. */
  private readonly results: (Value | typeof PENDING | undefined)[];

  private readonly memos = new Map<string, unknown>();

  known<T>(key: string): T | undefined {
    return this.memos.get(key) as T | undefined;
  }

  memo<T>(key: string, compute: () => T): T {
    if (this.memos.has(key)) return this.memos.get(key) as T;
    const v = compute();
    this.memos.set(key, v);
    return v;
  }

  constructor(readonly grid: Grid) {
    this.rows = grid.length;
    this.cols = grid.reduce((m, r) => Math.max(m, r.length), 0);
    this.results = new Array(this.rows * this.cols);
  }

  value(row: number, col: number): Value {
    if (row < 0 || col < 0 || row >= this.rows || col >= this.cols) return "";
    const key = row * this.cols + col;
    const known = this.results[key];
    if (known === PENDING) throw CYCLE;
    if (known !== undefined) return known;
    const text = (this.grid[row][col] ?? "").trim();
    if (!isFormula(text)) return (this.results[key] = plainCellValue(text));
    this.results[key] = PENDING;
    const result = this.run(text);
    this.results[key] = result;
    return result;
  }

  private run(text: string): Value {
    try {
      return scalar(this.eval(parseFormula(text)));
    } catch (e) {
      if (e instanceof FormulaError) return e;
      if (e instanceof RangeError) return VALUE;
      throw e;
    }
  }

  private clipped(r0: number, c0: number, r1: number, c1: number): Range {
    const top = Math.max(0, Math.min(r0, r1));
    const left = Math.max(0, Math.min(c0, c1));
    const bottom = Math.min(this.rows - 1, Math.max(r0, r1));
    const right = Math.min(this.cols - 1, Math.max(c0, c1));
    return new Range(this, top, left, bottom, right);
  }

  private eval(node: Node): Arg {
    switch (node.t) {
      case "lit":
        return node.v;
      case "ref":
        return new Range(this, node.row, node.col, node.row, node.col);
      case "range":
        return this.clipped(node.r0, node.c0, node.r1, node.c1);
      case "fail":
        throw node.error;
      case "neg":
        return -toNumber(this.eval(node.e));
      case "pct":
        return toNumber(this.eval(node.e)) / 100;
      case "call": {
        const fn = Object.hasOwn(FUNCTIONS, node.name) ? FUNCTIONS[node.name] : undefined;
        const args = node.args.map((a) => this.eval(a));
        if (!fn) throw NAME;
        return fn(args);
      }
      case "bin":
        return this.binary(node.op, this.eval(node.a), this.eval(node.b));
    }
  }

  private binary(op: string, a: Arg, b: Arg): Value {
    switch (op) {
      case "+":
        return toNumber(a) + toNumber(b);
      case "-":
        return toNumber(a) - toNumber(b);
      case "*":
        return toNumber(a) * toNumber(b);
      case "/": {
        const x = toNumber(a);
        const y = toNumber(b);
        if (y === 0) throw DIV0;
        return x / y;
      }
      case "^":
        return Math.pow(toNumber(a), toNumber(b));
      case "&":
        return toText(a) + toText(b);
    }
    const x = scalar(a);
    const y = scalar(b);
    if (isError(x)) throw x;
    if (isError(y)) throw y;
    return comparisonHolds(op, compareValues(x, y));
  }
}

/** For each formula cell its display text, null for other cells; null when there is no formula. */
export function evaluateGrid(grid: Grid): (string | null)[][] | null {
  if (!grid.some((row) => row.some(isFormula))) return null;
  const ev = new GridEvaluator(grid);
  return grid.map((row, r) => row.map((text, c) => (isFormula(text) ? displayText(ev.value(r, c)) : null)));
}

/** The grid with each formula cell replaced by its display text. */
export function computeGrid(grid: Grid): Grid {
  const shown = evaluateGrid(grid);
  if (!shown) return grid.map((row) => row.map((t) => t.trim()));
  return grid.map((row, r) => row.map((text, c) => shown[r][c] ?? text.trim()));
}
