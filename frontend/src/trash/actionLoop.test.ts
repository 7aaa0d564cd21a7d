import { describe, expect, it, vi } from "vitest";
import { clickRow, runOnItems } from "./actionLoop";

describe("action loop", () => {
  it("stops at the first failure and reports it; later items are not tried", async () => {
    const call = vi.fn(async (id: string) => {
      if (id === "b") throw "Invalid Recycle Bin item.";
      return 1;
    });
    expect(await runOnItems(["a", "b", "c"], call)).toEqual({ done: ["a"], error: "Invalid Recycle Bin item." });
    expect(call.mock.calls.map((c) => c[0])).toEqual(["a", "b"]);
    expect(await runOnItems(["a", "c"], call)).toEqual({ done: ["a", "c"], error: null });
  });
});

describe("row clicks", () => {
  const order = ["a", "b", "c", "d", "e"];
  const none = { selected: new Set<string>(), anchor: null };
  it("selects, toggles and extends from the anchor", () => {
    let sel = clickRow(none, order, "b", false, false);
    expect([...sel.selected]).toEqual(["b"]);
    sel = clickRow(sel, order, "d", false, true);
    expect([...sel.selected].sort()).toEqual(["b", "d"]);
    sel = clickRow(sel, order, "b", true, false);
    expect([...sel.selected]).toEqual(["b", "c", "d"]);
    sel = clickRow(sel, order, "e", true, false);
    expect([...sel.selected]).toEqual(["d", "e"]);
    sel = clickRow(sel, order, "e", false, true);
    expect([...sel.selected]).toEqual(["d"]);
  });

  it("a Shift-click whose anchor left the list acts as a plain click", () => {
    const sel = clickRow({ selected: new Set(["x"]), anchor: "x" }, order, "c", true, false);
    expect(sel).toEqual({ selected: new Set(["c"]), anchor: "c" });
  });
});
