import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { entry } from "./fixtures";
import { LayoutMemory, layoutFromText, layoutToText, listsToText, sameGraphEntries } from "./layout";
import { fitView, zoomAt } from "./viewport";

describe("LayoutMemory", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("saves the global layout once, 800 ms after the first change, with the last positions rounded", () => {
    const save = vi.fn();
    const memory = new LayoutMemory(save);
    memory.remember("global", [["a", { x: 1.4, y: 2.6 }]]);
    vi.advanceTimersByTime(500);
    memory.remember("global", [["a", { x: 10.5, y: -3.2 }], ["b", { x: NaN, y: 0 }]]);
    vi.advanceTimersByTime(299);
    expect(save).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(save.mock.calls).toEqual([['{"a":[11,-3]}']]);
    expect([...memory.get("global")!.keys()]).toEqual(["a"]);
  });

  it("keeps local and very large layouts in the window only, and clears the host's copy on forget", () => {
    const save = vi.fn();
    const memory = new LayoutMemory(save);
    memory.remember("local:p", [["a", { x: 1, y: 1 }]]);
    const huge = Array.from({ length: 20001 }, (_, i) => [`n${i}`, { x: i, y: i }] as [string, { x: number; y: number }]);
    memory.remember("global", huge);
    vi.advanceTimersByTime(1000);
    expect(save).not.toHaveBeenCalled();
    expect(memory.get("global")!.size).toBe(20001);
    memory.remember("global", [["a", { x: 1, y: 1 }]]);
    memory.forget("global");
    vi.advanceTimersByTime(1000);
    expect(save.mock.calls).toEqual([[""]]);
    expect(memory.get("global")).toBeUndefined();
  });

  it("keeps positions given as lists, reads them as a map when asked, and saves the text made with them", () => {
    const save = vi.fn();
    const memory = new LayoutMemory(save);
    const lists = { ids: ["a", "b", "c"], xs: Float64Array.of(1.4, NaN, -2.5), ys: Float64Array.of(2.6, 0, 7) };
    expect(listsToText(lists)).toBe(layoutToText(new Map([["a", { x: 1.4, y: 2.6 }], ["c", { x: -2.5, y: 7 }]])));
    memory.rememberLists("global", lists, "made elsewhere");
    expect([...memory.get("global")!]).toEqual([["a", { x: 1.4, y: 2.6 }], ["c", { x: -2.5, y: 7 }]]);
    vi.advanceTimersByTime(800);
    expect(save.mock.calls).toEqual([["made elsewhere"]]);
    memory.rememberLists("global", lists);
    vi.advanceTimersByTime(800);
    expect(save.mock.calls[1]).toEqual([listsToText(lists)]);
  });

  it("reads back what it writes and skips malformed entries", () => {
    const text = layoutToText(new Map([["a", { x: 1.2, y: 3.7 }]]));
    expect([...layoutFromText(text)]).toEqual([["a", { x: 1, y: 4 }]]);
    const awkward = new Map([
      ['say "hi"\\n', { x: -0.4, y: -2.5 }],
      ["__proto__", { x: 5, y: 6 }],
      ["missing:página", { x: 1e6 + 0.5, y: 0 }],
      ["gone", { x: Infinity, y: 0 }],
    ]);
    expect([...layoutFromText(layoutToText(awkward))]).toEqual([
      ['say "hi"\\n', { x: 0, y: -2 }],
      ["__proto__", { x: 5, y: 6 }],
      ["missing:página", { x: 1e6 + 1, y: 0 }],
    ]);
    expect([...layoutFromText('{"a":[1],"b":"x","c":[2,3]}')]).toEqual([["c", { x: 2, y: 3 }]]);
    expect(layoutFromText("not json").size).toBe(0);
    expect(layoutFromText("").size).toBe(0);
  });
});

describe("sameGraphEntries", () => {
  const base = [entry("a", { tags: ["t"], links: ["b"], updatedAt: "1" }), entry("b")];
  it.each([
    ["an identical answer", base.map((e) => ({ ...e, createdAt: "other" })), true],
    ["a changed title", [{ ...base[0], title: "New" }, base[1]], false],
    ["a new link", [{ ...base[0], links: ["b", "c"] }, base[1]], false],
    ["a newer update", [{ ...base[0], updatedAt: "2" }, base[1]], false],
    ["a removed entry", [base[0]], false],
  ])("%s", (_, next, same) => {
    expect(sameGraphEntries(base, next)).toBe(same);
  });
});

describe("viewport", () => {
  it("fits the bounds with the mode's margin and scale limits", () => {
    expect(fitView({ minX: -100, minY: -50, maxX: 100, maxY: 50 }, 520, 400, false)).toEqual({ x: 260, y: 200, k: 2 });
    expect(fitView({ minX: 0, minY: 0, maxX: 0, maxY: 0 }, 300, 300, true).k).toBe(1.6);
    expect(fitView({ minX: 0, minY: 0, maxX: 1e6, maxY: 1 }, 300, 300, false).k).toBe(0.05);
  });

  it("zooms around the pointer, keeping the world point under it, within 0.05 to 8", () => {
    const view = zoomAt({ x: 10, y: 20, k: 1 }, 2, 110, 70);
    expect(view).toEqual({ x: -90, y: -30, k: 2 });
    expect(zoomAt(view, 100, 0, 0).k).toBe(8);
  });
});
