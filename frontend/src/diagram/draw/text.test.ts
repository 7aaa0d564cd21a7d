import { describe, expect, it } from "vitest";
import { faceWatch, widthCache, wrapText } from "./text";

describe("labels in the snapshot", () => {
  it("wrap at word boundaries to the width, keep written line breaks, and never split a long word", () => {
    const width = (s: string) => s.length;
    expect(wrapText("one two three four", 9, width)).toEqual(["one two", "three", "four"]);
    expect(wrapText("a\nb c", 9, width)).toEqual(["a", "b c"]);
    expect(wrapText("internationalisation ok", 5, width)).toEqual(["internationalisation", "ok"]);
  });
});

describe("text widths", () => {
  it("measures again while the font's face is loading and keeps widths once it is loaded", () => {
    let loaded = false;
    let calls = 0;
    const width = widthCache((t) => (calls++, t.length * (loaded ? 7 : 5)), () => loaded);
    expect(width("Step", "13px Inter")).toBe(20);
    expect(width.settled("13px Inter")).toBe(false);
    loaded = true;
    expect(width("Step", "13px Inter")).toBe(28);
    expect([width.settled("13px Inter"), width.settled("700 13px Inter")]).toEqual([true, false]);
    expect(width("Step", "13px Inter")).toBe(28);
    expect(calls).toBe(2);
  });

  it("keeps widths per font and starts afresh past its limit", () => {
    let calls = 0;
    const width = widthCache((t, f) => (calls++, t.length * (f.startsWith("700") ? 8 : 6)), () => true, 2);
    expect([width("ab", "400 13px Inter"), width("ab", "700 13px Inter"), width("ab", "400 13px Inter")]).toEqual([12, 16, 12]);
    expect(calls).toBe(2);
    width("abc", "400 13px Inter");
    width("ab", "700 13px Inter");
    expect(calls).toBe(4);
  });
});

describe("label faces", () => {
  /** A font set whose faces arrive (or fail) when the test says. */
  function fakeFaces() {
    const have = new Set<string>();
    const pending: { font: string; resolve: () => void; reject: () => void }[] = [];
    const fonts = {
      check: (font: string) => have.has(font),
      load: (font: string) => new Promise<FontFace[]>((resolve, reject) => pending.push({ font, resolve: () => resolve([]), reject })),
    } as unknown as FontFaceSet;
    return { fonts, have, pending };
  }
  const settle = () => new Promise((r) => setTimeout(r, 0));

  it("fetch a missing face once and tell only when it has arrived", async () => {
    const cases: [string, "arrives" | "fails" | "still missing", number][] = [
      ["arrives", "arrives", 1],
      ["fails", "fails", 0],
      ["resolves without the face", "still missing", 0],
    ];
    for (const [what, outcome, told] of cases) {
      const f = fakeFaces();
      const watch = faceWatch(() => f.fonts);
      let calls = 0;
      watch.subscribe(() => calls++);
      expect([watch.loaded("13px Inter"), watch.loaded("13px Inter")], what).toEqual([false, false]);
      expect(f.pending, what).toHaveLength(1);
      if (outcome === "arrives") f.have.add("13px Inter");
      if (outcome === "fails") f.pending[0].reject();
      else f.pending[0].resolve();
      await settle();
      expect([calls, watch.arrived()], what).toEqual([told, told]);
      expect(watch.loaded("13px Inter"), what).toBe(outcome === "arrives");
    }
  });

  it("count a face without fonts to wait for as loaded", () => {
    expect(faceWatch(() => undefined).loaded("13px Inter")).toBe(true);
  });
});
