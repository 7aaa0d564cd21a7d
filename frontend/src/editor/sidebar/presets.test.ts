import { describe, expect, it } from "vitest";
import { savePreset } from "./presets";

describe("savePreset", () => {
  it("fetches the preset by its encoded name and saves its bytes under the preset name", async () => {
    const asked: string[] = [];
    const saved: unknown[] = [];
    const load = async (url: string) => {
      asked.push(url);
      return new Response(new Uint8Array([71, 73, 70]));
    };
    const path = await savePreset("Happy Cat GIF.gif", async (bytes, ext, name) => (saved.push([Array.from(bytes), ext, name]), "assets/preset-HappyCatGIF.gif"), load);
    expect(asked).toEqual(["/app-gifs/Happy%20Cat%20GIF.gif"]);
    expect(saved).toEqual([[[71, 73, 70], "gif", "preset-Happy Cat GIF"]]);
    expect(path).toBe("assets/preset-HappyCatGIF.gif");
  });

  it("fails with the preset's name when it cannot be loaded, saving nothing", async () => {
    let saves = 0;
    const failing = savePreset("gif.gif", async () => (saves++, ""), async () => new Response("", { status: 404 }));
    await expect(failing).rejects.toThrow('The preset "gif.gif" could not be loaded.');
    expect(saves).toBe(0);
  });
});
