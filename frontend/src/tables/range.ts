// A rectangle of cells as a function argument. Reference arguments are ranges of one cell.
import { VALUE, type Value } from "./values";

export interface CellSource {
  value(row: number, col: number): Value;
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

  /** The values row by row. */
  values(): Value[] {
    const out: Value[] = [];
    for (let i = 0; i < this.rows; i++) for (let j = 0; j < this.cols; j++) out.push(this.at(i, j));
    return out;
  }

  /** The one value of a single-cell range; "#VALUE!" is raised for any other size. */
  single(): Value {
    if (this.size !== 1) throw VALUE;
    return this.at(0, 0);
  }
}

export type Arg = Value | Range;
