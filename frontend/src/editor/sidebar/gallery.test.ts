import { describe, expect, it } from "vitest";
import { classifyAsset, classifyGallery, importingLabel, presetAssetName, presetUrl, storedTab, uploadExtension } from "./gallery";

describe("gallery", () => {
  it.each([
    ["a.GIF", "gif"],
    ["a.png", "image"], ["b.JPEG", "image"], ["c.svg", "image"], ["d.avif", "image"], ["e.ico", "image"],
    ["s.mp3", "audio"], ["s.FLAC", "audio"], ["s.opus", "audio"], ["s.wma", "audio"],
    ["v.mp4", "video"], ["v.mkv", "video"], ["noext", "video"], ["x.tar.gz", "video"],
  ])("%s is %s", (path, kind) => expect(classifyAsset(path)).toBe(kind));

  it("splits the host's list in order, leaving out subfolders and saved presets", () => {
    const g = classifyGallery(["assets/z.png", "assets/clip.webm", "assets/preset-gif.gif", "assets/dance.gif", "assets/signatures/s1.png", "signatures/s2.png", "a.jpg", "assets/song.ogg"]);
    expect(g.images.map((e) => e.name)).toEqual(["z.png", "a.jpg"]);
    expect(g.gifs.map((e) => e.name)).toEqual(["dance.gif"]);
    expect(g.video.map((e) => e.path)).toEqual(["assets/clip.webm"]);
    expect(g.audio.map((e) => e.kind)).toEqual(["audio"]);
  });

  it.each([
    ["photo.JPG", "JPG"], ["archive.tar.gz", "gz"], ["noext", "bin"], ["odd.m-p4", "mp4"], ["trail.", "bin"], ["weird.!!", "bin"],
  ])("upload %s is saved as %s", (name, ext) => expect(uploadExtension(name)).toBe(ext));

  it("labels, preset names and stored tabs", () => {
    expect([importingLabel(1), importingLabel(3)]).toEqual(["Importing 1 file…", "Importing 3 files…"]);
    expect(presetAssetName("Happy Cat GIF.gif")).toBe("preset-Happy Cat GIF");
    expect(presetUrl("Happy Cat GIF.gif")).toBe("/app-gifs/Happy%20Cat%20GIF.gif");
    expect([storedTab("media"), storedTab("Media"), storedTab(3), storedTab(undefined)]).toEqual(["media", null, null, null]);
  });
});
