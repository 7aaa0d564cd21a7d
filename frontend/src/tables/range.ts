// A rectangle of cells as a function argument. Reference arguments are ranges of one cell.
import { VALUE, type Value } from "./values";

export interface CellSource {
  value(row: number, col: number): Value;
  /** A result kept for the evaluation of one grid under a key. */
  memo<T>(key: string, compute: () => T): T;
  /** The result kept under a key, if it was computed. */
  known<T>(key: string): T | undefined;
}

export class Range {
  readonly rows: number;
  readonly cols: number;
  constructor(
    private readonly src: CellSource,
    readonly r0: number,
    readonly c0: number,
    r1: number,
    c1: number,
  ) {
    this.rows = Math.max(0, r1 - r0 + 1);
    this.cols = Math.max(0, c1 - c0 + 1);
  }

  get size(): number {
    return this.rows * this.cols;
  }

  /** The cell at a 0-based offset from the top-left corner (read even past the range's end). */
  at(i: number, j: number): Value {
    return this.src.value(this.r0 + i, this.c0 + j);
  }

  /** The values row by row (read once per evaluation; not to be changed by the caller). */
  values(): readonly Value[] {
    return this.src.memo(`v${this.r0},${this.c0},${this.rows},${this.cols}`, () => {
      const out: Value[] = [];
      for (let i = 0; i < this.rows; i++) for (let j = 0; j < this.cols; j++) out.push(this.at(i, j));
      return out;
    });
  }

  /** A result derived from this range's cells, kept for the evaluation of the grid. */
  derived<T>(kind: string, compute: () => T): T {
    return this.src.memo(`${kind}${this.r0},${this.c0},${this.rows},${this.cols}`, compute);
  }

  /** A derived result of this range shortened by its last row, if it was computed. */
  derivedAbove<T>(kind: string): T | undefined {
    return this.rows > 1 ? this.src.known(`${kind}${this.r0},${this.c0},${this.rows - 1},${this.cols}`) : undefined;
  }

  /** The one value of a single-cell range; "#VALUE!" is raised for any other size. */
  single(): Value {
    if (this.size !== 1) throw VALUE;
    return this.at(0, 0);
  }
}

export type Arg = Value | Range;
