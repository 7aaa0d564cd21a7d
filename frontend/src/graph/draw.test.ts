import { describe, expect, it } from "vitest";
import { hitTest, labelOpacity, labelText, nodeRadius } from "./draw";
import type { SimNode } from "./simulation";

const at = (x: number, y: number): SimNode => ({ id: "", x, y, vx: 0, vy: 0, fx: null, fy: null });

describe("drawing rules", () => {
  it.each([
    [0, "page", 1, 3],
    [4, "page", 1, 3 + 2 * 1.6],
    [4, "notebook", 2, (3 + 3.2 + 1.5) * 2],
    [0, "tag", 0.1, 2],
  ] as const)("radius of degree %d %s at size %d is %d", (degree, kind, size, radius) => {
    expect(nodeRadius(degree, kind, size)).toBeCloseTo(radius, 12);
  });

  it("fades labels in between the threshold and 1.5 times it, later when compact or with a higher fade", () => {
    expect(labelOpacity(1.05, 0, false)).toBe(0);
    expect(labelOpacity(1.05 * 1.25, 0, false)).toBeCloseTo(0.5, 12);
    expect(labelOpacity(1.05 * 1.5, 0, false)).toBe(1);
    expect(labelOpacity(1.05 * 1.3, 0, true)).toBe(0);
    expect(labelOpacity(1.05 * 1.3 * 1.5, 0, true)).toBeCloseTo(1, 12);
    expect(labelOpacity(2, 3, false)).toBe(0);
    expect(labelOpacity(0.7, -3, false)).toBe(1);
  });

  it("cuts labels over 40 characters to 38 and an ellipsis", () => {
    expect(labelText("x".repeat(40))).toBe("x".repeat(40));
    expect(labelText("y".repeat(41))).toBe(`${"y".repeat(38)}…`);
  });

  it("hits the nearest node within its radius plus 4 screen pixels", () => {
    const nodes = [{ label: "a", kind: "page" as const, radius: 3 }, { label: "b", kind: "page" as const, radius: 3 }];
    const positions = [at(0, 0), at(10, 0)];
    expect(hitTest(nodes, positions, 6, 0, 1)).toBe(1);
    expect(hitTest(nodes, positions, 0, 6.9, 1)).toBe(0);
    expect(hitTest(nodes, positions, 0, 7.1, 1)).toBe(-1);
    // Zoomed in four times, the 4 pixels are one world unit.
    expect(hitTest(nodes, positions, 0, 4.5, 4)).toBe(-1);
  });
});
