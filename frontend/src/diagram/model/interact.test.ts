import { describe, expect, it } from "vitest";
import { boxSelect, handleAngle, resizeNode, snapMove } from "./interact";
import { byId, diagram } from "./fixture.test-util";

describe("snapping a moved selection", () => {
  const d = diagram([["a", "rect", 0, 0, 100, 50], ["b", "rect", 300, 200, 100, 50]]);
  it("snaps an edge to another shape's edge within the tolerance, with a guide", () => {
    const r = snapMove(d, new Set(["a"]), 203, 0, 6);
    expect(r.dx).toBe(200); // a's right edge meets b's left edge
    expect(r.guides[0]).toMatchObject({ axis: "x" });
  });
  it("falls back to the grid when nothing is near, or whole units with the grid off", () => {
    expect(snapMove(d, new Set(["a"]), 13, 27, 6)).toMatchObject({ dx: 10, dy: 30, guides: [] });
    expect(snapMove({ ...d, grid: false }, new Set(["a"]), 13.4, 26.6, 6)).toMatchObject({ dx: 13, dy: 27 });
  });
});

describe("resizing and rotating one shape", () => {
  it("keeps at least 20 units, snaps edges to the grid and keeps the ratio with Shift", () => {
    const n = byId(diagram([["a", "rect", 0, 0, 100, 50]]), "a");
    expect(resizeNode(n, "e", -500, 0, { grid: true, keepRatio: false })).toMatchObject({ x: 0, w: 20 });
    expect(resizeNode(n, "se", 23, 7, { grid: true, keepRatio: false })).toMatchObject({ w: 120, h: 60 });
    expect(resizeNode(n, "nw", -100, 0, { grid: false, keepRatio: true })).toMatchObject({ x: -100, y: -50, w: 200, h: 100 });
  });
  it("takes the pointer in the rotated frame and keeps the opposite side in place", () => {
    // Turned a quarter clockwise, the shape's east handle points down the page.
    const n = byId(diagram([["a", "rect", 0, 0, 100, 40, { rot: 90 }]]), "a");
    const out = resizeNode(n, "e", 0, 20, { grid: false, keepRatio: false });
    expect(out.w).toBe(120);
    // The west side (the top on the page, at y = 20 − 50 = −30) stays.
    expect(out.y + out.h / 2 - out.w / 2).toBeCloseTo(-30);
  });
  it("points 0 up, snaps within 4 degrees of a multiple of 15, and to 15 with Shift", () => {
    const c = { x: 0, y: 0 };
    expect(handleAngle(c, { x: 0, y: -10 }, false)).toBe(0);
    expect(handleAngle(c, { x: 10, y: 0 }, false)).toBe(90);
    const at = (deg: number) => ({ x: Math.sin((deg * Math.PI) / 180) * 50, y: -Math.cos((deg * Math.PI) / 180) * 50 });
    expect(handleAngle(c, at(47), false)).toBe(45);
    expect(handleAngle(c, at(52), false)).toBe(52);
    expect(handleAngle(c, at(52), true)).toBe(45);
  });
});

describe("box selection", () => {
  it("takes shapes touching the box, containers only when wholly inside, and connectors with a point inside", () => {
    const d = diagram(
      [["box", "container", 0, 0, 300, 200], ["a", "rect", 20, 40, 50, 40], ["b", "rect", 400, 40, 50, 40]],
      [["ab", "a", "b", { route: "straight" }]],
    );
    expect([...boxSelect(d, { x: 30, y: 45, w: 20, h: 10 })].sort()).toEqual(["a"]);
    expect([...boxSelect(d, { x: -10, y: -10, w: 320, h: 220 })].sort()).toEqual(["a", "ab", "box"]);
    expect([...boxSelect(d, { x: 200, y: 50, w: 20, h: 20 })]).toEqual(["ab"]);
  });
});
