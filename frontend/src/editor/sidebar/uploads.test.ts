import { describe, expect, it } from "vitest";
import { uploadAll } from "./uploads";

describe("uploadAll", () => {
  it("starts every upload at once, saves each with its extension and ignores failures", async () => {
    const started: string[] = [];
    const settle: (() => void)[] = [];
    let done = 0;
    const save = (bytes: Uint8Array, ext: string) => {
      started.push(`${ext}:${bytes.length}`);
      return new Promise<void>((resolve, reject) => settle.push(ext === "mov" ? () => reject(new Error("disk full")) : resolve));
    };
    const files = [new File(["abc"], "a.PNG"), new File(["de"], "clip.mov"), new File([""], "README")];
    const all = uploadAll(files, save, () => done++);
    await new Promise((r) => setTimeout(r, 0));
    expect(started).toEqual(["PNG:3", "mov:2", "bin:0"]);
    expect(done).toBe(0);
    settle.forEach((f) => f());
    await all;
    expect(done).toBe(3);
  });
});
