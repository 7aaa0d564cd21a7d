import { describe, expect, it } from "vitest";
import { edgePath, nodeBounds, portDir, portPoint, routeOf } from "./geometry";
import { byId, diagram } from "./fixture.test-util";
import type { Diagram } from "./types";

function path(d: Diagram, edgeId: string) {
  const e = d.edges.find((x) => x.id === edgeId)!;
  return edgePath(e, byId(d, e.from), byId(d, e.to));
}

describe("straight connectors", () => {
  it("start and end on the outlines of circles, diamonds and boxes, not the centres", () => {
    // Diagonal line between centres (40,40) and (240,240).
    const cases: [string, number][] = [["circle", 40 - 40 / Math.SQRT2], ["diamond", 20], ["rect", 0]];
    for (const [kind, corner] of cases) {
      const d = diagram([["a", kind, 0, 0, 80, 80], ["b", kind, 200, 200, 80, 80]], [["e", "a", "b", { route: "straight" }]]);
      const [p1, p2] = path(d, "e").points;
      expect(p1.x, kind).toBeCloseTo(80 - corner);
      expect(p1.y, kind).toBeCloseTo(80 - corner);
      expect(p2.x, kind).toBeCloseTo(200 + corner);
      expect(path(d, "e").label.x).toBeCloseTo(140);
    }
  });

  it("uses given ports as ends and aims the other end at that port", () => {
    const d = diagram([["a", "rect", 0, 0, 100, 50], ["b", "ellipse", 300, 0, 100, 50]], [["e", "a", "b", { route: "straight", fromPort: "s" }]]);
    const [p1, p2] = path(d, "e").points;
    expect(p1).toEqual({ x: 50, y: 50 });
    expect(p2.x).toBeLessThan(350);
  });
});

describe("elbow connectors", () => {
  it("runs through a vertical segment at the bend, or halfway, when both ports face sideways", () => {
    const d = diagram(
      [["a", "rect", 0, 0, 100, 40], ["b", "rect", 300, 100, 100, 40]],
      [["e", "a", "b", { route: "elbow", fromPort: "e", toPort: "w" }], ["f", "a", "b", { route: "elbow", fromPort: "e", toPort: "w", bend: 150 }]],
    );
    expect(path(d, "e").points).toEqual([
      { x: 100, y: 20 }, { x: 200, y: 20 }, { x: 200, y: 120 }, { x: 300, y: 120 },
    ]);
    expect(path(d, "f").points.map((p) => p.x)).toEqual([100, 150, 150, 300]);
    // label halfway along the 300-unit path
    expect(path(d, "e").label).toEqual({ x: 200, y: 70 });
  });

  it("turns once when one port faces sideways and the other vertically, and stays straight when aligned", () => {
    const d = diagram(
      [["a", "rect", 0, 0, 100, 40], ["b", "rect", 300, 200, 100, 40], ["c", "rect", 0, 200, 100, 40]],
      [["e", "a", "b", { route: "elbow", fromPort: "e", toPort: "n" }], ["s", "a", "c", { route: "elbow", fromPort: "s", toPort: "n" }]],
    );
    expect(path(d, "e").points).toEqual([{ x: 100, y: 20 }, { x: 350, y: 20 }, { x: 350, y: 200 }]);
    expect(path(d, "s").points).toEqual([{ x: 50, y: 40 }, { x: 50, y: 200 }]);
  });

  it("picks the ports facing each other when none are given", () => {
    const d = diagram([["a", "rect", 0, 0, 100, 40], ["b", "rect", 0, 300, 100, 40]], [["e", "a", "b", { route: "elbow" }]]);
    expect(path(d, "e")).toMatchObject({ fromPort: "s", toPort: "n" });
  });
});

describe("curved connectors", () => {
  it("puts control points beyond the ports at max(40, length / 2.5) and the label at t = 1/2", () => {
    const d = diagram(
      [["a", "rect", 0, 0, 100, 40], ["b", "rect", 400, 0, 100, 40], ["c", "rect", 150, 0, 20, 40]],
      [["far", "a", "b", { route: "curved" }], ["near", "a", "c", { route: "curved" }]],
    );
    const far = path(d, "far");
    expect(far.points).toEqual([{ x: 100, y: 20 }, { x: 220, y: 20 }, { x: 280, y: 20 }, { x: 400, y: 20 }]);
    expect(far.label).toEqual({ x: 250, y: 20 });
    expect(path(d, "near").points[1]).toEqual({ x: 140, y: 20 });
  });
});

describe("ports and bounds", () => {
  it.each([
    ["triangle", 80, { w: 20, e: 60 }],
    ["parallelogram", 120, { w: 10, e: 110 }],
    ["trapezoid", 40, { w: 5, e: 35 }],
    ["rect", 80, { w: 0, e: 80 }],
  ] as const)("places the side ports of a %s", (kind, w, want) => {
    const n = diagram([["a", kind, 0, 0, w, 60]]).nodes[0];
    expect(portPoint(n, "w").x).toBeCloseTo(want.w);
    expect(portPoint(n, "e").x).toBeCloseTo(want.e);
  });

  it("turns ports, their directions and bounds with the rotation; actors add their caption", () => {
    const n = diagram([["a", "rect", 0, 0, 100, 40, { rot: 90 }]]).nodes[0];
    expect(portPoint(n, "e").x).toBeCloseTo(50);
    expect(portPoint(n, "e").y).toBeCloseTo(70);
    expect(portDir(n, "e")).toEqual({ x: 0, y: 1 });
    const b = nodeBounds(n);
    expect([b.x, b.y, b.w, b.h].map((v) => Math.round(v))).toEqual([30, -30, 40, 100]);
    expect(nodeBounds(diagram([["p", "actor", 0, 0, 40, 80]]).nodes[0]).h).toBe(104);
  });
});

describe("routes shared between drawings", () => {
  it("are worked out once per connector and its two shapes, and again when any of them is replaced", () => {
    const d = diagram([["a", "rect", 0, 0, 100, 50], ["b", "rect", 300, 0, 100, 50]], [["e", "a", "b", { route: "elbow" }]]);
    const [e] = d.edges;
    const [a, b] = d.nodes;
    const first = routeOf(e, a, b);
    expect(routeOf(e, a, b)).toBe(first);
    expect(first).toEqual(edgePath(e, a, b));
    const moved = { ...b, y: 200 };
    const cases: [string, Parameters<typeof routeOf>][] = [
      ["a moved shape", [e, a, moved]],
      ["another route", [{ ...e, route: "straight" }, a, b]],
      ["a swapped end", [e, moved, a]],
    ];
    for (const [what, args] of cases) {
      const again = routeOf(...args);
      expect(again, what).not.toBe(first);
      expect(again, what).toEqual(edgePath(...args));
    }
    expect(routeOf(e, a, moved).points.at(-1)).toEqual({ x: 350, y: 200 });
  });
});
