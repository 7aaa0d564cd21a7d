import { describe, expect, it } from "vitest";
import { align, bringToFront, deleteSelection, distribute, group, movingIds, moveNodes, rotate90, sendToBack, toggleLock, ungroup, withGroups } from "./edit";
import { copySelection, duplicate, paste } from "./clipboard";
import { byId, diagram } from "./fixture.test-util";

describe("moving and deleting", () => {
  it("a dragged container carries the unlocked shapes wholly inside it; locked ones and those sticking out stay", () => {
    const d = diagram([
      ["box", "container", 0, 0, 240, 160],
      ["in", "rect", 20, 40, 50, 40],
      ["pinned", "rect", 100, 40, 50, 40, { locked: true }],
      ["half", "rect", 200, 100, 80, 40],
    ]);
    const ids = movingIds(d, new Set(["box"]));
    expect([...ids].sort()).toEqual(["box", "in"]);
    const moved = moveNodes(d, ids, 30, 10);
    expect(byId(moved, "in")).toMatchObject({ x: 50, y: 50 });
    expect(byId(moved, "pinned")).toMatchObject({ x: 100, y: 40 });
    expect(movingIds(d, new Set(["pinned"])).size).toBe(0);
  });

  it("deleting a shape removes its connectors but keeps locked shapes", () => {
    const d = diagram(
      [["a", "rect", 0, 0, 50, 50], ["b", "rect", 100, 0, 50, 50], ["c", "rect", 200, 0, 50, 50, { locked: true }]],
      [["ab", "a", "b"], ["bc", "b", "c"], ["ca", "c", "a"]],
    );
    const out = deleteSelection(d, new Set(["a", "c"]));
    expect(out.nodes.map((n) => n.id)).toEqual(["b", "c"]);
    expect(out.edges.map((e) => e.id)).toEqual(["bc"]);
    expect(deleteSelection(d, new Set(["bc"])).edges.map((e) => e.id)).toEqual(["ab", "ca"]);
  });
});

describe("clipboard", () => {
  const d = diagram(
    [["a", "rect", 0, 0, 50, 50, { group: "g" }], ["b", "rect", 100, 0, 50, 50, { group: "g" }], ["c", "rect", 300, 0, 50, 50]],
    [["ab", "a", "b"], ["bc", "b", "c"]],
  );

  it("pasting twice offsets the copies by 20 and 40 with fresh ids, groups and inner connectors", () => {
    const clip = copySelection(d, new Set(["a", "b"]))!;
    expect(clip.edges.map((e) => e.id)).toEqual(["ab"]);
    const first = paste(d, clip);
    const second = paste(first.diagram, first.clip);
    const added1 = first.diagram.nodes.slice(3);
    const added2 = second.diagram.nodes.slice(5);
    expect(added1.map((n) => [n.x, n.y])).toEqual([[20, 20], [120, 20]]);
    expect(added2.map((n) => [n.x, n.y])).toEqual([[40, 40], [140, 40]]);
    const ids = second.diagram.nodes.map((n) => n.id);
    expect(new Set(ids).size).toBe(ids.length);
    expect(added1[0].group).toBe(added1[1].group);
    expect([ "g", added1[0].group ]).not.toContain(added2[0].group);
    const newEdge = first.diagram.edges[2];
    expect([newEdge.from, newEdge.to]).toEqual(added1.map((n) => n.id));
    expect(first.selection.has(newEdge.id)).toBe(true);
  });

  it("pastes at the pointer and duplicates with one offset", () => {
    const clip = copySelection(d, new Set(["c"]))!;
    expect(paste(d, clip, { x: 500, y: 200 }).diagram.nodes[3]).toMatchObject({ x: 500, y: 200 });
    expect(duplicate(d, new Set(["c"]))!.diagram.nodes[3]).toMatchObject({ x: 320, y: 20 });
  });
});

describe("arranging", () => {
  const d = diagram([["a", "rect", 0, 0, 40, 20], ["b", "rect", 100, 50, 60, 40], ["c", "rect", 300, 10, 20, 20]]);
  const all = new Set(["a", "b", "c"]);

  it.each([
    ["left", "x", [0, 0, 0]],
    ["center", "x", [140, 130, 150]],
    ["right", "x", [280, 260, 300]],
    ["top", "y", [0, 0, 0]],
    ["middle", "y", [35, 25, 35]],
    ["bottom", "y", [70, 50, 70]],
  ] as const)("aligns %s", (how, axis, want) => {
    expect(align(d, all, how).nodes.map((n) => n[axis])).toEqual(want);
  });

  it("distributes evenly between the outer shapes, needing three", () => {
    const out = distribute(d, all, "horizontal");
    // span 0..320, widths 120, gaps 100
    expect(out.nodes.map((n) => n.x)).toEqual([0, 140, 300]);
    expect(distribute(d, new Set(["a", "b"]), "horizontal")).toBe(d);
  });

  it("brings to front and sends to back keeping the rest in order", () => {
    expect(bringToFront(d, new Set(["a"])).nodes.map((n) => n.id)).toEqual(["b", "c", "a"]);
    expect(sendToBack(d, new Set(["c"])).nodes.map((n) => n.id)).toEqual(["c", "a", "b"]);
  });

  it("groups, selects whole groups, ungroups and toggles locks", () => {
    const g = group(d, new Set(["a", "b"]));
    expect([...withGroups(g, ["a"])].sort()).toEqual(["a", "b"]);
    expect(ungroup(g, new Set(["a", "b"])).nodes.every((n) => n.group === undefined)).toBe(true);
    const partly = toggleLock(d, new Set(["a"]));
    const both = toggleLock(partly, new Set(["a", "b"]));
    expect(both.nodes.map((n) => !!n.locked)).toEqual([true, true, false]);
    expect(toggleLock(both, new Set(["a", "b"])).nodes.map((n) => !!n.locked)).toEqual([false, false, false]);
  });

  it("rotates several shapes about their common centre, each turning too", () => {
    const two = diagram([["a", "rect", 0, 0, 20, 20], ["b", "rect", 80, 0, 20, 20]]);
    const out = rotate90(two, new Set(["a", "b"]), true);
    // common centre (50,10): a's centre (10,10) goes to (50,-30)
    expect(byId(out, "a")).toMatchObject({ x: 40, y: -40, rot: 90 });
    expect(byId(out, "b")).toMatchObject({ x: 40, y: 40, rot: 90 });
    expect(byId(rotate90(two, new Set(["a"]), false), "a")).toMatchObject({ x: 0, y: 0, rot: 270 });
  });
});
