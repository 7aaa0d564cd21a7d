import { describe, expect, it } from "vitest";
import { cropPlan, dragRegion, resampleWidth } from "./pictureEdit";

describe("picture crop and resample", () => {
  it.each([
    ["a drag to the upper left is the same region", [50, 40, 10, 20, 100, 100], { x: 10, y: 20, w: 40, h: 20 }],
    ["a drag past the picture stops at its edges", [90, 90, 150, -5, 100, 100], { x: 90, y: 0, w: 10, h: 90 }],
  ])("%s", (_name, args, region) => {
    const [x0, y0, x1, y1, w, h] = args as number[];
    expect(dragRegion(x0, y0, x1, y1, w, h)).toEqual(region);
  });

  it.each([
    ["smaller than 8 × 8 cancels", { x: 0, y: 0, w: 7, h: 50 }, 200, 400, null],
    ["natural pixels at twice the drawn size; shown at the drawn width", { x: 10, y: 5, w: 50, h: 20 }, 200, 400, { cut: { x: 20, y: 10, w: 100, h: 40 }, width: 50 }],
    ["a picture drawn larger than it is shows the cut at its natural width", { x: 0, y: 0, w: 100, h: 100 }, 400, 200, { cut: { x: 0, y: 0, w: 50, h: 50 }, width: 50 }],
  ])("%s", (_name, region, drawn, natural, plan) => {
    expect(cropPlan(region, drawn, natural)).toEqual(plan);
  });

  it.each([
    [300.4, 1200, 300],
    [800, 640, 640],
  ])("drawn %d of natural %d resamples to %d", (drawn, natural, width) => {
    expect(resampleWidth(drawn, natural)).toBe(width);
  });
});
