import { describe, expect, test } from "vitest";
import { drawChart } from "./draw";
import { clampValue, cutLabel, gridlines, labelStep, legendEntries, niceTop, pieSlices, seriesColour } from "./geometry";

describe("value scale", () => {
  test.each([
    [0, 1],
    [-5, 1],
    [0.3, 1],
    [1, 1],
    [1.1, 2],
    [3, 5],
    [7, 10],
    [10, 10],
    [11, 20],
    [45, 50],
    [51, 100],
    [1234, 2000],
    [9001, 10000],
  ])("top for %d is %d", (max, top) => expect(niceTop(max)).toBe(top));

  test("gridlines at quarters, thousands written with k", () => {
    expect(gridlines(10).map((g) => g.label)).toEqual(["0", "2.5", "5", "7.5", "10"]);
    expect(gridlines(5000).map((g) => g.label)).toEqual(["0", "1.3k", "2.5k", "3.8k", "5.0k"]);
  });

  test("negative values are drawn as 0 and values above the top capped", () => {
    expect([clampValue(-3, 10), clampValue(4, 10), clampValue(12, 10), clampValue(NaN, 10)]).toEqual([0, 4, 10, 0]);
  });
});

describe("labels, legend and colours", () => {
  test("long labels are cut to 9 characters and an ellipsis", () => {
    expect(cutLabel("abcdefghij")).toBe("abcdefghij");
    expect(cutLabel("abcdefghijk")).toBe("abcdefghi…");
  });

  test.each([
    ["bar", 12, 1],
    ["bar", 13, 2],
    ["line", 40, 4],
    ["scatter", 25, 3],
    ["hbar", 40, 1],
    ["radar", 40, 1],
  ] as const)("%s with %i labels draws every %i-th", (kind, n, step) => expect(labelStep(kind, n)).toBe(step));

  test("the legend lists two or more series, or for pie and donut the labels", () => {
    expect(legendEntries("bar", ["a", "b"], ["S1"])).toEqual([]);
    expect(legendEntries("line", ["a"], ["S1", "S2"])).toEqual(["S1", "S2"]);
    expect(legendEntries("pie", ["a"], ["S1"])).toEqual(["a"]);
    expect(legendEntries("donut", [], ["S1"])).toEqual([]);
  });

  test("series colours start with the accent and repeat after nine", () => {
    expect([0, 1, 2, 7, 8, 9].map((i) => seriesColour(i, "rgb(1 2 3)"))).toEqual(["rgb(1 2 3)", "#10b981", "#f59e0b", "#84cc16", "rgb(1 2 3)", "#10b981"]);
  });
});

describe("pie slices", () => {
  test("start at 12 o'clock and go clockwise in label order, negatives and zeros left out", () => {
    const s = pieSlices([1, -4, 3, 0]);
    expect(s.map((x) => x.index)).toEqual([0, 2]);
    expect(s[0].start).toBeCloseTo(-Math.PI / 2);
    expect(s[0].end - s[0].start).toBeCloseTo(Math.PI / 2);
    expect(s[1].start).toBeCloseTo(s[0].end);
    expect(s[1].end - s[1].start).toBeCloseTo((3 * Math.PI) / 2);
  });

  test("a single slice stays short of the full circle; nothing to draw without a positive value", () => {
    const [only] = pieSlices([5]);
    expect(only.end - only.start).toBeCloseTo(0.9999 * 2 * Math.PI);
    expect(pieSlices([0, -1])).toEqual([]);
  });
});

describe("drawing", () => {
  function recorder() {
    const texts: string[] = [];
    const ctx = new Proxy({ texts } as Record<string, unknown>, {
      get: (t, k) => (k === "fillText" ? (s: string) => texts.push(s) : k === "measureText" ? (s: string) => ({ width: s.length * 6 }) : k in t ? t[k as string] : () => {}),
      set: (t, k, v) => ((t[k as string] = v), true),
    });
    return { ctx: ctx as unknown as Parameters<typeof drawChart>[0], texts };
  }

  test("empty data draws the axes and No data", () => {
    const { ctx, texts } = recorder();
    drawChart(ctx, "line", { labels: [], series: [] }, { accent: "#3b82f6", dark: false });
    expect(texts).toEqual(["0", "0.25", "0.5", "0.75", "1", "No data"]);
  });

  test("thinned, cut labels and the legend of a bar chart", () => {
    const { ctx, texts } = recorder();
    const labels = Array.from({ length: 13 }, (_, i) => `Label number ${i}`);
    drawChart(ctx, "bar", { labels, series: [{ name: "A", values: labels.map((_, i) => i) }, { name: "B", values: [] }] }, { accent: "#3b82f6", dark: true });
    expect(texts.slice(0, 2)).toEqual(["A", "B"]);
    expect(texts.filter((t) => t.startsWith("Label"))).toEqual(["Label num…", "Label num…", "Label num…", "Label num…", "Label num…", "Label num…", "Label num…"]);
    expect(texts).toContain("20");
  });
});
