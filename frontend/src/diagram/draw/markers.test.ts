import { describe, expect, it } from "vitest";
import { markerParts, placePath } from "./markers";

/** The numbers of a path's commands, in order (flags and angles included). */
const numbers = (d: string) => [...d.matchAll(/-?\d+(?:\.\d+)?(?:e-?\d+)?/g)].map((m) => Number(m[0]));

describe("end markers placed in the drawing's coordinates", () => {
  it("turn about the tip, scale and move like the same path under translate, rotate and scale", () => {
    const cases: [string, { x: number; y: number }, number, number, string][] = [
      ["M0,0L-11,-5L-11,5Z", { x: 100, y: 50 }, 0, 1, "M100,50L89,45L89,55Z"],
      // A quarter turn maps (x, y) to (−y, x); twice the size.
      ["M0,0L-11,-5L-11,5Z", { x: 100, y: 50 }, 90, 2, "M100,50L110,28L90,28Z"],
      // Several subpaths, pairs of points after one command.
      ["M0,-7L-12,0L0,7M-12,0L0,0", { x: 0, y: 0 }, 180, 1, "M0,7L12,0L0,-7M12,0L0,0"],
      // Arcs keep their flags, scale their radii and turn their axis with the marker.
      ["M-9.5,0A4.5,4.5 0 1,0 -0.5,0Z", { x: 10, y: 10 }, 90, 2, "M10,-9A9,9 90 1,0 10,9Z"],
    ];
    for (const [d, at, angle, scale, expected] of cases) {
      const placed = placePath(d, at, angle, scale);
      expect(numbers(placed), `${d} at ${angle}°`).toEqual(numbers(expected).map((v) => expect.closeTo(v, 3)));
      expect(placed.replace(/[^MLAZ]/g, "")).toBe(expected.replace(/[^MLAZ]/g, ""));
    }
  });

  it("place every part of every end kind as a path of the same commands", () => {
    for (const kind of ["arrow", "open", "triangle", "diamond", "hollowDiamond", "circle", "dot", "circleArrow", "one", "many", "zeroOne", "oneMany", "zeroMany"]) {
      for (const part of markerParts(kind)) {
        const placed = placePath(part.d, { x: 3, y: 4 }, 30, 1.5);
        expect(placed.replace(/[^MLAZ]/g, ""), kind).toBe(part.d.replace(/[^MLAZ]/g, ""));
        expect(numbers(placed).every(Number.isFinite), kind).toBe(true);
      }
    }
  });
});
