import { describe, expect, it } from "vitest";
import { DOT_BUDGET, dotPeriod, dottedTone, drawGraph, hitTest, labelOpacity, labelText, nodeRadius, type Scene } from "./draw";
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

describe("drawing links", () => {
  it.each([
    ["a few dotted links", 1000, 0.9, { dots: true }],
    ["dots just within the budget", DOT_BUDGET * dotPeriod(0.9), 0.9, { dots: true }],
    ["thousands of links seen from afar", 15000 * 60, 2.5, { dots: false, alpha: (Math.PI * 2.5) / (4 * dotPeriod(2.5)) }],
  ])("draws %s as dots or as their even tone", (_, length, width, expected) => {
    expect(dottedTone(length, width)).toEqual(expected);
  });

  it("strokes only the links that cross the canvas", () => {
    const moves: [number, number][] = [];
    const ctx = new Proxy({} as Record<string, unknown>, {
      get: (target, key) => (key === "moveTo" ? (x: number, y: number) => moves.push([x, y]) : (target[key as string] ?? (() => {}))),
      set: (target, key, value) => ((target[key as string] = value), true),
    }) as unknown as CanvasRenderingContext2D;
    const node = { label: "", kind: "page" as const, radius: 3 };
    const scene: Scene = {
      nodes: [node, node, node, node],
      // 0–1 lies far to the left of the canvas; 2–3 crosses it from outside to outside.
      positions: [at(-900, 0), at(-800, 0), at(-700, 10), at(700, 10)],
      links: [{ source: 0, target: 1, dotted: false }, { source: 2, target: 3, dotted: true }],
      neighbours: [[1], [0], [3], [2]],
      view: { x: 100, y: 100, k: 1 },
      width: 200,
      height: 200,
      dpr: 1,
      colors: { link: "l", accent: "a", label: "t", halo: "h", kinds: { page: "p", notebook: "n", tag: "g", subject: "s", attachment: "f", missing: "m" } },
      focus: -1,
      center: -1,
      fade: 0,
      showArrows: false,
      linkThickness: 1,
      textFade: 0,
      compact: false,
    };
    drawGraph(ctx, scene);
    expect(moves.filter(([x]) => x === -900 || x === -800)).toEqual([]);
    expect(moves).toContainEqual([-700, 10]);
  });
});
