import { describe, expect, it } from "vitest";
import { continuousZoom, zoomStepIn, zoomStepOut } from "./zoom";

describe("zoom steps", () => {
  it.each([
    [1, 1.1, 0.9],
    [1.1, 1.25, 1],
    [1.05, 1.1, 1],
    [5, 5, 4],
    [0.25, 0.33, 0.25],
    [0.3, 0.33, 0.25],
  ])("from %d: in %d, out %d", (from, into, outOf) => {
    expect(zoomStepIn(from)).toBe(into);
    expect(zoomStepOut(from)).toBe(outOf);
  });

  it("zooms continuously for small deltas and snaps near 1", () => {
    expect(continuousZoom(1, -10)).toBe(1);
    expect(continuousZoom(1.2, -10)).toBeCloseTo(1.2 * Math.exp(0.03));
    expect(continuousZoom(1.04, 4)).toBe(1);
    expect(continuousZoom(5, -40)).toBe(5);
    expect(continuousZoom(0.26, 40)).toBe(0.25);
  });
});
