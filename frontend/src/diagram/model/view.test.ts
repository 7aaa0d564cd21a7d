import { describe, expect, it } from "vitest";
import { fitView, initialView, wheelZoom, zoomAbout } from "./view";

describe("canvas view", () => {
  it("zooms about the pointer, clamped to 0.2–4", () => {
    const v = zoomAbout({ x: 0, y: 0, zoom: 1 }, { x: 100, y: 50 }, 2);
    expect(v).toEqual({ zoom: 2, x: -100, y: -50 });
    expect(zoomAbout(v, { x: 0, y: 0 }, 99).zoom).toBe(4);
    expect(wheelZoom(v, { x: 0, y: 0 }, 100000).zoom).toBe(0.2);
  });

  it("fits the content centred with a margin and a zoom cap, 1:1 at the origin when empty", () => {
    expect(fitView({ x: 0, y: 0, w: 100, h: 100 }, { w: 1040, h: 540 }, 40, 1.5)).toEqual({ zoom: 1.5, x: 445, y: 195 });
    expect(fitView({ x: 0, y: 0, w: 2000, h: 100 }, { w: 1040, h: 540 }, 40, 1.5).zoom).toBe(0.5);
    expect(fitView(null, { w: 800, h: 600 }, 40, 1.5)).toEqual({ x: 0, y: 0, zoom: 1 });
  });

  it("opens 1:1 when the content fits with 20 pixels to spare, else fitted at most 1:1", () => {
    expect(initialView({ x: 10, y: 10, w: 760, h: 100 }, { w: 800, h: 600 })).toEqual({ x: 0, y: 0, zoom: 1 });
    expect(initialView({ x: 10, y: 10, w: 780, h: 100 }, { w: 800, h: 600 }).zoom).toBeLessThan(1);
    expect(initialView({ x: -300, y: 0, w: 100, h: 100 }, { w: 800, h: 600 }).zoom).toBe(1);
  });
});
