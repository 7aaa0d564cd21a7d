import { describe, expect, it } from "vitest";
import { countText } from "./counts";

describe("word and character counts", () => {
  it.each([
    ["", 0, 0],
    ["one", 1, 3],
    ["  two  words ", 2, 13],
    ["tab\tnew\nline\u00a0nbsp\u3000wide\u2003em", 6, 25],
    ["日本語 text", 2, 8],
  ])("%j has %d words and %d characters", (text, words, chars) => {
    expect(countText(text)).toEqual({ words, chars });
  });
});
