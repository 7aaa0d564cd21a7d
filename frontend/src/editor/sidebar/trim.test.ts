import { describe, expect, it } from "vitest";
import { trimBox } from "./trim";

function drawing(width: number, height: number, inked: [number, number][]): Uint8ClampedArray {
  const px = new Uint8ClampedArray(width * height * 4);
  for (const [x, y] of inked) px[(y * width + x) * 4 + 3] = 255;
  return px;
}

describe("trimBox", () => {
  it.each([
    ["one pixel, margin 2", [[5, 5]], 2, { x: 3, y: 3, width: 5, height: 5 }],
    ["stroke ends, no margin", [[2, 3], [7, 4]], 0, { x: 2, y: 3, width: 6, height: 2 }],
    ["margin clamped at the corner", [[0, 0]], 6, { x: 0, y: 0, width: 7, height: 7 }],
    ["margin clamped at the far edge", [[19, 9]], 3, { x: 16, y: 6, width: 4, height: 4 }],
  ] as const)("%s", (_label, inked, margin, box) => {
    expect(trimBox(drawing(20, 10, inked as unknown as [number, number][]), 20, 10, margin)).toEqual(box);
  });

  it("ignores colour in transparent pixels and returns null for an empty drawing", () => {
    const px = drawing(4, 4, []);
    px[0] = 255; // red but fully transparent
    expect(trimBox(px, 4, 4, 6)).toBeNull();
  });
});
