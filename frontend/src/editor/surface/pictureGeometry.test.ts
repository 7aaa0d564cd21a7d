import { describe, expect, it } from "vitest";
import { pictureName, pointerAngle, resizedWidth, resolveMediaSrc, snapAngle } from "./pictureGeometry";

const enc = (p: string) => `/__asset/${encodeURIComponent(p)}`;

describe("picture addresses", () => {
  it.each([
    ["assets/a.png", enc("/d/assets/a.png")],
    ["assets\\sub\\b.png", enc("/d/assets/sub/b.png")],
    ["assets/../../etc/passwd", enc("/d/assets/etc/passwd")],
    ["/home/u/Pictures/c.png", enc("/d/assets/c.png")],
    ["..\\..\\x.png", enc("/d/assets/x.png")],
    ["https://example.org/p.png", "https://example.org/p.png"],
    ["data:image/png;base64,AAAA", "data:image/png;base64,AAAA"],
    ["data:text/html,<script>", null],
    ["javascript:alert(1)", enc("/d/assets/javascript:alert(1)")],
  ])("%j loads from %j", (src, url) => expect(resolveMediaSrc(src, "/d/assets/")).toBe(url));

  it("waits for the assets folder", () => expect(resolveMediaSrc("assets/a.png", null)).toBeNull());

  it.each([
    ["assets/My%20photo.png", "My photo.png"],
    ["data:image/png;base64,AA", "Image"],
    ["assets/bad%zz.png", "bad%zz.png"],
  ])("the name of %j is %j", (src, name) => expect(pictureName(src)).toBe(name));
});

describe("picture geometry", () => {
  it.each([
    [300, 50, 1, false, 350],
    [300, 50, 1, true, 250],
    [300, 50, 2, false, 325],
    [300, -1000, 1, false, 40],
    [3990, 100, 1, false, 4000],
  ])("width %d dragged %d at zoom %d (left %s) gives %d", (w, dx, z, left, out) => expect(resizedWidth(w, dx, z, left)).toBe(out));

  it.each([
    [92, {}, 90],
    [92, { alt: true }, 92],
    [97, {}, 90],
    [98, {}, 98],
    [83.4, {}, 90],
    [356, {}, 0],
    [52, { shift: true }, 45],
    [37.6, {}, 38],
  ])("angle %d with %j snaps to %d", (a, keys, out) => expect(snapAngle(a, keys)).toBe(out));

  it("measures angles from the centre, 0 pointing up, clockwise", () => {
    expect(pointerAngle(0, 0, 0, -10)).toBe(0);
    expect(pointerAngle(0, 0, 10, 0)).toBe(90);
    expect(pointerAngle(0, 0, 0, 10)).toBe(180);
    expect(pointerAngle(0, 0, -10, 0)).toBe(270);
  });
});
