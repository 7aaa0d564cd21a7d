import { describe, expect, it } from "vitest";
import { pickedExtension } from "./BackgroundSlot";

describe("extension of a picture picked from the gallery", () => {
  it.each([
    ["assets\\sub\\a.PNG", "PNG"],
    ["assets/photos/b.jp-g", "jpg"],
    ["assets/c", "png"],
    ["assets/dir.v2/d.webp", "webp"],
  ])("%s → %s", (path, ext) => {
    expect(pickedExtension(path)).toBe(ext);
  });
});
