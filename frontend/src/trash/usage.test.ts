import { describe, expect, it } from "vitest";
import { CIRCUMFERENCE, ringSegments, segmentOffset, shareText } from "./usage";

describe("shares", () => {
  it.each([
    [0, 0, "0%"],
    [0, 100, "0%"],
    [10, 10 * 1024 * 1024, "<1%"],
    [1, 100, "1%"],
    [995, 1000, "100%"],
    [333, 1000, "33%"],
  ])("%d of %d is %s", (bytes, total, text) => {
    expect(shareText(bytes, total)).toBe(text);
  });
});

describe("ring segments", () => {
  it("skips empty categories, separates the rest by gaps and keeps tiny ones visible", () => {
    const total = 10 * 1024 * 1024;
    const segments = ringSegments({
      total,
      categories: [
        { id: "pages", bytes: total / 2, count: 1 },
        { id: "notebooks", bytes: 0, count: 0 },
        { id: "images", bytes: total / 2 - 10, count: 1 },
        { id: "other", bytes: 10, count: 1 },
      ],
    });
    expect(segments.map((s) => s.id)).toEqual(["pages", "images", "other"]);
    expect(segments[0].start).toBe(1);
    expect(segments[0].length).toBeCloseTo(CIRCUMFERENCE / 2 - 2);
    expect(segments[1].start).toBeCloseTo(CIRCUMFERENCE / 2 + 1);
    expect(segments[2].length).toBe(1.5);
  });

  it("draws a single category as the whole ring without a gap, and nothing for an empty total", () => {
    const [only] = ringSegments({ total: 50, categories: [{ id: "pages", bytes: 0, count: 0 }, { id: "trash", bytes: 50, count: 2 }] });
    expect(only).toEqual({ id: "trash", start: 0, length: CIRCUMFERENCE });
    expect(ringSegments({ total: 0, categories: [{ id: "pages", bytes: 0, count: 0 }] })).toEqual([]);
  });

  it("moves an active segment outward along its middle", () => {
    const quarter = CIRCUMFERENCE / 4;
    const right = segmentOffset({ id: "x", start: 0, length: quarter * 2 });
    expect(right.x).toBeCloseTo(7);
    expect(right.y).toBeCloseTo(0);
    const bottom = segmentOffset({ id: "x", start: quarter, length: quarter * 2 });
    expect(bottom.y).toBeCloseTo(7);
  });
});
