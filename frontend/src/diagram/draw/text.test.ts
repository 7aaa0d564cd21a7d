import { describe, expect, it } from "vitest";
import { widthCache, wrapText } from "./text";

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
