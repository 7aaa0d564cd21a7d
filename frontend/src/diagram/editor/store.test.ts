import { describe, expect, it } from "vitest";
import { nudge } from "../model/edit";
import { byId, diagram } from "../model/fixture.test-util";
import { change, clickSelect, escapeAction, initState, present, undoState } from "./store";

const d = diagram(
  [["a", "rect", 0, 0, 50, 50, { group: "g" }], ["b", "rect", 100, 0, 50, 50, { group: "g" }], ["c", "rect", 200, 0, 50, 50]],
  [["bc", "b", "c"]],
);

describe("the editor's store", () => {
  it("selects a shape with its group; Shift adds or removes the whole group; connectors toggle alone", () => {
    expect([...clickSelect(d, new Set(), "a", false)].sort()).toEqual(["a", "b"]);
    expect([...clickSelect(d, new Set(["c"]), "a", true)].sort()).toEqual(["a", "b", "c"]);
    expect([...clickSelect(d, new Set(["a", "b", "c"]), "b", true)]).toEqual(["c"]);
    expect([...clickSelect(d, new Set(["bc", "c"]), "bc", true)]).toEqual(["c"]);
  });

  it("coalesces a burst of nudges into one undo step and drops vanished ids from the selection on undo", () => {
    let s = initState(d, { x: 0, y: 0, zoom: 1 });
    s = { ...s, sel: new Set(["c"]) };
    for (let i = 0; i < 10; i++) s = change(s, nudge(present(s), s.sel, 1, 0), 1000 + i * 100, "nudge");
    expect(byId(present(s), "c").x).toBe(210);
    s = undoState(s);
    expect(byId(present(s), "c").x).toBe(200);
    const added = { ...present(s), nodes: [...present(s).nodes, { ...byId(d, "c"), id: "n" }] };
    s = change(s, added, 5000, undefined, new Set(["n"]));
    expect([...undoState(s).sel]).toEqual([]);
  });

  it("escape closes a menu, else clears the selection, else leaves", () => {
    expect(escapeAction(true, new Set(["a"]))).toBe("menu");
    expect(escapeAction(false, new Set(["a"]))).toBe("clear");
    expect(escapeAction(false, new Set())).toBe("leave");
  });
});
