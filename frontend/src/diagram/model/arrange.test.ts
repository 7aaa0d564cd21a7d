import { describe, expect, it } from "vitest";
import { autoArrange } from "./arrange";
import { byId, diagram } from "./fixture.test-util";

describe("auto-arrange", () => {
  it("puts the chain A→B→C top to bottom, 70 units between levels, dropping ports and bends", () => {
    const d = diagram(
      [["C", "rect", 0, 0, 120, 60], ["A", "rect", 300, 200, 120, 60], ["B", "rect", 150, 400, 120, 60]],
      [["ab", "A", "B", { fromPort: "e", bend: 5, route: "elbow" }], ["bc", "B", "C"]],
    );
    const out = autoArrange(d, new Set(), "treeDown");
    const [a, b, c] = ["A", "B", "C"].map((id) => byId(out, id));
    expect(b.y - (a.y + a.h)).toBe(70);
    expect(c.y - (b.y + b.h)).toBe(70);
    expect(a.x).toBe(b.x);
    expect(out.edges[0].fromPort).toBeUndefined();
    expect(out.edges[0].bend).toBeUndefined();
  });

  it("centres levels on the widest and orders children by their parents, left to right", () => {
    const d = diagram(
      [["root", "rect", 0, 0, 100, 40], ["x", "rect", 0, 300, 100, 40], ["y", "rect", 0, 100, 100, 40], ["lone", "rect", 0, 500, 100, 40]],
      [["rx", "root", "x"], ["ry", "root", "y"]],
    );
    const out = autoArrange(d, new Set(), "treeRight");
    const root = byId(out, "root");
    const x = byId(out, "x");
    const y = byId(out, "y");
    expect(x.x - (root.x + root.w)).toBe(70);
    expect(x.x).toBe(y.x);
    // level 0 holds root and lone (80 apart centre line); level 1 holds y above x (current position)
    expect(y.y).toBeLessThan(x.y);
    expect(x.y - (y.y + y.h)).toBe(40);
  });

  it("lays a grid of ceil(sqrt(n)) columns sized by their largest member, 40 apart, centred in cells", () => {
    const d = diagram([
      ["a", "rect", 0, 0, 100, 40], ["b", "rect", 500, 0, 60, 80], ["c", "rect", 0, 300, 40, 40],
      ["d", "rect", 200, 300, 100, 40], ["e", "rect", 400, 300, 40, 20],
    ]);
    const out = autoArrange(d, new Set(), "grid");
    const pos = Object.fromEntries(out.nodes.map((n) => [n.id, [n.x, n.y]]));
    // sorted a b c / d e; columns 100, 60, 40 wide → x at 0, 140, 240; rows 80 and 40 tall → y at 0, 120
    expect(pos).toEqual({ a: [0, 20], b: [140, 0], c: [240, 20], d: [0, 120], e: [150, 130] });
  });

  it("arranges only a selection of two or more, else everything, and needs two shapes", () => {
    const d = diagram([["a", "rect", 0, 0, 50, 50], ["b", "rect", 500, 500, 50, 50], ["c", "rect", 900, 0, 50, 50]]);
    const out = autoArrange(d, new Set(["a", "b"]), "grid");
    expect(byId(out, "c")).toMatchObject({ x: 900, y: 0 });
    expect(byId(out, "b")).toMatchObject({ x: 90, y: 0 });
    const one = diagram([["a", "rect", 3, 3, 50, 50]]);
    expect(autoArrange(one, new Set(), "grid")).toBe(one);
  });
});
