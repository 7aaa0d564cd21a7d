import { describe, expect, it } from "vitest";
import { FONTS, fontFamily } from "./fonts";
import { LANGUAGES } from "./languages";
import { menuRows, placeMenu, toggleFavorite } from "./selectMenu";
import { galleryUrl, isImagePath } from "./galleryUrl";

const fontOptions = FONTS.map((f) => ({ value: f.label, label: f.label }));

describe("drop-down rows", () => {
  it("filters labels only, favourites first", () => {
    const rows = menuRows(fontOptions, ["Roboto Mono", "Lora"], " MONO ");
    expect(rows.map((r) => r.label)).toEqual(["Roboto Mono", "JetBrains Mono", "IBM Plex Mono"]);
    expect(menuRows(fontOptions, [], "").length).toBe(38);
  });

  it("ignores a favourite that is not among the options", () => {
    const options = LANGUAGES.map((l) => ({ value: l.code, label: l.label }));
    const rows = menuRows(options, ["xx", "de", "en"], "");
    expect(rows.slice(0, 2).map((r) => r.value)).toEqual(["en", "de"]);
    expect(rows.some((r) => r.value === "xx")).toBe(false);
    expect(toggleFavorite(["xx", "de"], "de")).toEqual(["xx"]);
    expect(toggleFavorite(["xx"], "fr")).toEqual(["xx", "fr"]);
  });
});

describe("menu placement", () => {
  it.each([
    // button near the top: opens below, capped at 360
    [{ top: 100, bottom: 130, right: 500 }, 1000, 800, { left: 260, top: 134, maxHeight: 360, listHeight: 304, upward: false }],
    // little room below and more above: opens upwards
    [{ top: 600, bottom: 630, right: 500 }, 1000, 800, { left: 260, top: 236, maxHeight: 360, listHeight: 304, upward: true }],
    // near the left edge and little room either way: kept at 8 pixels, below
    [{ top: 50, bottom: 80, right: 100 }, 1000, 300, { left: 8, top: 84, maxHeight: 212, listHeight: 156, upward: false }],
    // right edge past the window: kept inside
    [{ top: 10, bottom: 40, right: 990 }, 900, 800, { left: 652, top: 44, maxHeight: 360, listHeight: 304, upward: false }],
  ])("%o", (button, windowWidth, windowHeight, expected) => {
    expect(placeMenu(button, 240, windowWidth, windowHeight)).toEqual(expected);
  });
});

describe("fonts and languages", () => {
  it("quotes names with blanks and falls back to Inter", () => {
    expect(fontFamily("Source Serif 4")).toBe('"Source Serif 4", Georgia, serif');
    expect(fontFamily("Nope")).toBe(fontFamily("Inter"));
    expect(fontFamily("Consolas")).toBe('Consolas, "Courier New", ui-monospace, Menlo, "DejaVu Sans Mono", monospace');
  });

  it("lists English first, then the rest by label", () => {
    expect(LANGUAGES).toHaveLength(69);
    const rest = LANGUAGES.slice(2).map((l) => l.label);
    expect(rest).toEqual([...rest].sort((a, b) => a.localeCompare(b)));
  });
});

describe("gallery addresses", () => {
  it.each([
    ["assets\\sub\\a.PNG", "/d/assets", "/__asset/" + encodeURIComponent("/d/assets/sub/a.PNG")],
    ["assets/../x//b.png", "/d/assets/", "/__asset/" + encodeURIComponent("/d/assets/x/b.png")],
    ["C:\\elsewhere\\c.jpg", "/d/assets", "/__asset/" + encodeURIComponent("/d/assets/c.jpg")],
    ["https://x.example/a.png", "/d/assets", "https://x.example/a.png"],
    ["assets/a.png", null, "assets/a.png"],
  ])("%s", (path, dir, url) => {
    expect(galleryUrl(path, dir)).toBe(url);
  });

  it("keeps image extensions only", () => {
    expect(["a.PNG", "b.avif", "c.gif", "d.mp4", "e"].filter(isImagePath)).toEqual(["a.PNG", "b.avif"]);
  });
});
