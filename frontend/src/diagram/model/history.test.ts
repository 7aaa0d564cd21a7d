import { describe, expect, it } from "vitest";
import { commit, redo, startHistory, undo, type History } from "./history";
import { moveNodes, nudge } from "./edit";
import { byId, diagram } from "./fixture.test-util";

const base = diagram([["a", "rect", 0, 0, 120, 60]]);

describe("undo history", () => {
  it("keeps only the last 150 of 151 separate moves", () => {
    let h: History = startHistory(base);
    for (let i = 1; i <= 151; i++) h = commit(h, moveNodes(h.present, new Set(["a"]), 1, 0), i * 1000);
    expect(byId(h.present, "a").x).toBe(151);
    while (h.undo.length) h = undo(h);
    expect(byId(h.present, "a").x).toBe(1);
    expect(undo(h)).toBe(h);
  });

  it("coalesces ten quick nudges into one step, but not nudges apart in time or of another key", () => {
    let h = startHistory(base);
    for (let i = 0; i < 10; i++) h = commit(h, nudge(h.present, new Set(["a"]), 1, 0), 100 * i, "nudge");
    expect(byId(h.present, "a").x).toBe(10);
    h = undo(h);
    expect(byId(h.present, "a").x).toBe(0);
    expect(h.undo).toHaveLength(0);

    let g = startHistory(base);
    g = commit(g, nudge(g.present, new Set(["a"]), 1, 0), 0, "nudge");
    g = commit(g, nudge(g.present, new Set(["a"]), 1, 0), 900, "nudge");
    g = commit(g, nudge(g.present, new Set(["a"]), 1, 0), 1000, "other");
    expect(g.undo).toHaveLength(3);
  });

  it("redoes what was undone and forgets redo after a new change", () => {
    let h = startHistory(base);
    h = commit(h, moveNodes(h.present, new Set(["a"]), 5, 0), 0);
    h = undo(h);
    h = redo(h);
    expect(byId(h.present, "a").x).toBe(5);
    h = undo(h);
    h = commit(h, moveNodes(h.present, new Set(["a"]), 0, 7), 10);
    expect(redo(h)).toBe(h);
    // An undo ends a burst: the next nudge is a step of its own.
    let n = startHistory(base);
    n = commit(n, nudge(n.present, new Set(["a"]), 1, 0), 0, "nudge");
    n = undo(n);
    n = commit(n, nudge(n.present, new Set(["a"]), 1, 0), 10, "nudge");
    expect(n.undo).toHaveLength(1);
  });
});
