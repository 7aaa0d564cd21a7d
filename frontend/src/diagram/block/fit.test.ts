import { describe, expect, it } from "vitest";
import { fitInBlock, resizeBlock } from "./fit";

describe("the block in the page", () => {
  it("centres the padded drawing and only ever scales it down", () => {
    expect(fitInBlock({ x: 0, y: 0, w: 100, h: 100 }, 600, 420)).toEqual({ scale: 1, x: 250, y: 160 });
    const big = fitInBlock({ x: 0, y: 0, w: 1160, h: 100 }, 600, 420);
    expect(big.scale).toBeCloseTo(0.5);
    expect(big.x).toBeCloseTo(10);
  });
  it("clamps grips: width 200–4000, height 120–3000, the left edge between 0 and the right edge less 200", () => {
    const start = { width: 600, height: 420, x: 100 };
    expect(resizeBlock(start, "e", -1000, 0)).toEqual({ width: 200, height: 420, x: 100 });
    expect(resizeBlock(start, "se", 5000, 5000)).toEqual({ width: 4000, height: 3000, x: 100 });
    expect(resizeBlock(start, "sw", -300, -1000)).toEqual({ width: 700, height: 120, x: 0 });
    expect(resizeBlock(start, "w", 900, 0)).toEqual({ width: 200, height: 420, x: 500 });
  });
});
