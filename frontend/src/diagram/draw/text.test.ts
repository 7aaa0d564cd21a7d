import { describe, expect, it } from "vitest";
import { wrapText } from "./text";

describe("labels in the snapshot", () => {
  it("wrap at word boundaries to the width, keep written line breaks, and never split a long word", () => {
    const width = (s: string) => s.length;
    expect(wrapText("one two three four", 9, width)).toEqual(["one two", "three", "four"]);
    expect(wrapText("a\nb c", 9, width)).toEqual(["a", "b c"]);
    expect(wrapText("internationalisation ok", 5, width)).toEqual(["internationalisation", "ok"]);
  });
});
