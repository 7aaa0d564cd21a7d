/**
 * A Barnes–Hut quadtree in flat arrays, rebuilt every tick. Cells keep the mean of the positions
 * inserted through them; leaves keep a list of node indices (several only for coincident nodes or
 * beyond depth 24).
 */
export const MAX_DEPTH = 24;
const NONE = -1;

export class QuadTree {
  cellCount = 0;
  cornerX = new Float64Array(0);
  cornerY = new Float64Array(0);
  side = new Float64Array(0);
  sumX = new Float64Array(0);
  sumY = new Float64Array(0);
  count = new Int32Array(0);
  /** Four child slots per cell; -1 when absent. */
  children = new Int32Array(0);
  hasChildren = new Uint8Array(0);
  leafHead = new Int32Array(0);
  leafTail = new Int32Array(0);
  /** Next node in the same leaf list, per node. */
  nextInLeaf = new Int32Array(0);
  private xs: Float64Array = new Float64Array(0);
  private ys: Float64Array = new Float64Array(0);

  private ensure(cells: number): void {
    if (cells <= this.side.length) return;
    const size = Math.max(cells, this.side.length * 2, 64);
    const grow = <T extends Float64Array | Int32Array | Uint8Array>(old: T, make: (n: number) => T, per = 1): T => {
      const fresh = make(size * per);
      fresh.set(old);
      return fresh;
    };
    this.cornerX = grow(this.cornerX, (n) => new Float64Array(n));
    this.cornerY = grow(this.cornerY, (n) => new Float64Array(n));
    this.side = grow(this.side, (n) => new Float64Array(n));
    this.sumX = grow(this.sumX, (n) => new Float64Array(n));
    this.sumY = grow(this.sumY, (n) => new Float64Array(n));
    this.count = grow(this.count, (n) => new Int32Array(n));
    this.children = grow(this.children, (n) => new Int32Array(n), 4);
    this.hasChildren = grow(this.hasChildren, (n) => new Uint8Array(n));
    this.leafHead = grow(this.leafHead, (n) => new Int32Array(n));
    this.leafTail = grow(this.leafTail, (n) => new Int32Array(n));
  }

  private newCell(x: number, y: number, side: number): number {
    const cell = this.cellCount++;
    if (cell >= this.side.length) this.ensure(this.cellCount);
    this.cornerX[cell] = x;
    this.cornerY[cell] = y;
    this.side[cell] = side;
    this.sumX[cell] = 0;
    this.sumY[cell] = 0;
    this.count[cell] = 0;
    const base = cell * 4;
    const children = this.children;
    children[base] = NONE;
    children[base + 1] = NONE;
    children[base + 2] = NONE;
    children[base + 3] = NONE;
    this.hasChildren[cell] = 0;
    this.leafHead[cell] = NONE;
    this.leafTail[cell] = NONE;
    return cell;
  }

  /** Rebuilds the tree over the given positions; the root is cell 0. */
  build(xs: Float64Array, ys: Float64Array, n: number): void {
    this.xs = xs;
    this.ys = ys;
    this.cellCount = 0;
    if (this.nextInLeaf.length < n) this.nextInLeaf = new Int32Array(Math.max(n, this.nextInLeaf.length * 2));
    let minX = Infinity, minY = Infinity, maxX = -Infinity, maxY = -Infinity;
    for (let i = 0; i < n; i++) {
      const x = xs[i], y = ys[i];
      if (x < minX) minX = x;
      if (x > maxX) maxX = x;
      if (y < minY) minY = y;
      if (y > maxY) maxY = y;
    }
    // Most trees need about two cells per node: room for them is made once.
    this.ensure(2 * n + 16);
    this.newCell(minX, minY, Math.max(maxX - minX, maxY - minY, 1) + 1);
    for (let i = 0; i < n; i++) this.insert(0, i, 0);
  }

  centerX(cell: number): number {
    return this.sumX[cell] / this.count[cell];
  }

  centerY(cell: number): number {
    return this.sumY[cell] / this.count[cell];
  }

  private quadrant(cell: number, i: number): number {
    const half = this.side[cell] / 2;
    const right = this.xs[i] >= this.cornerX[cell] + half ? 1 : 0;
    const lower = this.ys[i] >= this.cornerY[cell] + half ? 1 : 0;
    return 2 * lower + right;
  }

  private child(cell: number, quadrant: number): number {
    const slot = cell * 4 + quadrant;
    let child = this.children[slot];
    if (child === NONE) {
      const half = this.side[cell] / 2;
      child = this.newCell(
        this.cornerX[cell] + (quadrant & 1 ? half : 0),
        this.cornerY[cell] + (quadrant & 2 ? half : 0),
        half,
      );
      this.children[slot] = child;
      this.hasChildren[cell] = 1;
    }
    return child;
  }

  private appendLeaf(cell: number, i: number): void {
    this.nextInLeaf[i] = NONE;
    if (this.leafHead[cell] === NONE) this.leafHead[cell] = i;
    else this.nextInLeaf[this.leafTail[cell]] = i;
    this.leafTail[cell] = i;
  }

  private insert(cell: number, i: number, depth: number): void {
    for (;;) {
      this.sumX[cell] += this.xs[i];
      this.sumY[cell] += this.ys[i];
      this.count[cell]++;
      if (!this.hasChildren[cell]) {
        const first = this.leafHead[cell];
        if (first === NONE || depth > MAX_DEPTH || (this.xs[first] === this.xs[i] && this.ys[first] === this.ys[i])) {
          this.appendLeaf(cell, i);
          return;
        }
        this.leafHead[cell] = NONE;
        this.leafTail[cell] = NONE;
        for (let j = first; j !== NONE; ) {
          const next = this.nextInLeaf[j];
          this.insert(this.child(cell, this.quadrant(cell, j)), j, depth + 1);
          j = next;
        }
      }
      cell = this.child(cell, this.quadrant(cell, i));
      depth++;
    }
  }
}
