import { describe, expect, test } from "vitest";
import { bodySizeOf, fragmentsToLines, linesToBlocks, pageMarkdown, type Fragment } from "./layout";
import { looksLikeText, pictureKey, pictureRegions } from "./regions";

const frag = (text: string, x: number, baseline: number, size = 10, extra: Partial<Fragment> = {}): Fragment => ({
  text,
  x,
  width: text.length * size * 0.5,
  baseline,
  size,
  bold: false,
  italic: false,
  ...extra,
});

function render(fragments: Fragment[], body = 10): string {
  return pageMarkdown(linesToBlocks(fragmentsToLines(fragments), true), body);
}

describe("fragments into lines", () => {
  test("nearby baselines join one line; gaps add spaces; wide gaps start cells; runs of spaces split fragments", () => {
    const lines = fragmentsToLines([frag("world", 40, 101), frag("Hello", 10, 100), frag("Left      Right", 200, 100.5), frag("next", 10, 120)]);
    expect(lines.map((l) => l.runs.map((r) => r.text).join(""))).toEqual(["Hello world Left Right", "next"]);
    expect(lines[0].cells.map((c) => c.runs.map((r) => r.text).join(""))).toEqual(["Hello world", "Left", "Right"]);
  });
});

describe("lines into blocks", () => {
  test("two text columns of long lines are not a table", () => {
    const long = "a long line of ordinary prose that runs across most of the column";
    const frags = [0, 1, 2].flatMap((k) => [frag(long, 10, 100 + k * 12, 10, { width: 250 }), frag(long, 300, 100 + k * 12, 10, { width: 250 })]);
    expect(render(frags)).not.toContain("|");
  });

  test.each([
    ["1.5 × body size is a level-2 heading", frag("Bigger", 10, 100, 15), "## Bigger"],
    ["1.1 × stays a paragraph", frag("Slightly", 10, 100, 11), "Slightly"],
    ["1.6 × is level 1", frag("Huge", 10, 100, 16), "# Huge"],
    ["a 130-character line at 2 × stays a paragraph", frag("x".repeat(130), 10, 100, 20), "x".repeat(130)],
    ["a letter and ) stays a paragraph", frag("b) second", 10, 100), "b) second"],
    ["1) is a list item numbered 1.", frag("1) first", 10, 100), "1. first"],
    ["a leading hash is escaped", frag("# tag", 10, 100), "\\# tag"],
  ])("%s", (_name, f, expected) => {
    expect(render([f, frag("body text of the page", 10, 200)])).toBe(expected + "\n\nbody text of the page");
  });

  test("hyphens: removed before a lowercase continuation, kept with a space before a capital; bold and italic runs", () => {
    const frags = [frag("The inter-", 10, 100), frag("national team and Jean-", 10, 112), frag("Pierre", 10, 124), frag("won", 45, 124, 10, { bold: true })];
    expect(render(frags)).toBe("The international team and Jean- Pierre **won**");
  });

  test.each([
    ["in its own run after a letter", [frag("The inter", 10, 100), frag("-", 55, 100), frag("national", 10, 112)], "The international"],
    ["after a letter outside the basic plane", [frag("Symbol 𝐀-", 10, 100), frag("bc", 10, 112)], "Symbol 𝐀bc"],
    ["after a digit", [frag("page 3-", 10, 100), frag("four", 10, 112)], "page 3- four"],
  ])("a line-end hyphen %s", (_name, frags, expected) => {
    expect(render(frags)).toBe(expected);
  });

  test("list items are tight, other blocks a blank line apart", () => {
    expect(render([frag("• one", 10, 100), frag("• two", 10, 112), frag("after", 10, 140)])).toBe("- one\n- two\n\nafter");
  });

  test("the body size is the size carrying the most characters", () => {
    const lines = fragmentsToLines([frag("Title", 10, 50, 24), frag("many characters of body text here", 10, 100, 9.6), frag("more body", 10, 112, 10.2)]);
    expect(bodySizeOf(lines)).toBe(10);
    expect(bodySizeOf([])).toBe(11);
  });
});

test("a picture block is followed by its quoted text: list items tight, other groups apart", () => {
  const quote = [fragmentsToLines([frag("Caption", 10, 100)]), fragmentsToLines([frag("• a", 10, 130)]), fragmentsToLines([frag("• b", 10, 142)])];
  expect(pageMarkdown([{ kind: "picture", top: 0, markdown: '![](p.png "200")', quote }], 10)).toBe('![](p.png "200")\n\n> Caption\n>\n> - a\n> - b');
});

describe("picture regions", () => {
  const box = (x0: number, y0: number, x1: number, y1: number) => ({ x0, y0, x1, y1 });
  test("near duplicates drop, touching boxes merge, small boxes drop, boxes are clipped to the page", () => {
    const regions = pictureRegions([box(10, 10, 110, 110), box(12, 12, 108, 108), box(111, 10, 200, 50), box(300, 300, 310, 310), box(500, 700, 700, 900)], 612, 792, false);
    expect(regions).toEqual([box(500, 700, 612, 792), box(10, 10, 200, 110)]);
  });
  test("on a scanned page a box over 60% of the page is not a region", () => {
    expect(pictureRegions([box(0, 0, 612, 792)], 612, 792, true)).toEqual([]);
    expect(pictureRegions([box(0, 0, 612, 792)], 612, 792, false)).toHaveLength(1);
  });
  test("identical bytes give one key, different bytes another", () => {
    expect(pictureKey(new Uint8Array([1, 2, 3]))).toBe(pictureKey(new Uint8Array([1, 2, 3])));
    expect(pictureKey(new Uint8Array([1, 2, 3]))).not.toBe(pictureKey(new Uint8Array([1, 2, 4])));
  });
  test.each([
    ["Quarterly sales rose sharply", true],
    ["a b c d e f g h", false],
    ["|| ~~ ## %% ab cd ef", false],
    ["ab cd", false],
  ])("recognised %j looks like text: %s", (text, expected) => {
    expect(looksLikeText(text)).toBe(expected);
  });
});
