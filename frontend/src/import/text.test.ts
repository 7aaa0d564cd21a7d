import { describe, expect, test } from "vitest";
import { BlockList, decodeText, escapeLine, formatRuns, pipeTable, savePicture, Warnings } from "./text";

describe("escaping imported text", () => {
  test.each([
    ["a*b_c [x] <y> | ~z \\ `q`", "a\\*b\\_c \\[x\\] \\<y\\> \\| \\~z \\\\ \\`q\\`"],
    ["Fish &chips & peas &#39;", "Fish &amp;chips & peas &amp;#39;"],
    ["# Not a heading", "\\# Not a heading"],
    ["####### seven", "####### seven"],
    ["  - dash item", "  \\- dash item"],
    ["+ plus", "\\+ plus"],
    ["12. twelve", "12\\. twelve"],
    ["3) three", "3\\) three"],
    ["> quote", "\\> quote"],
    ["===", "\\==="],
    ["---", "\\---"],
    ["--", "--"],
    ["-dash without space", "-dash without space"],
  ])("%j", (input, expected) => {
    expect(escapeLine(input)).toBe(expected);
  });
});

describe("block list", () => {
  test("consecutive lines and items are tight, anything else is a paragraph apart", () => {
    const b = new BlockList();
    b.blank();
    b.line("one");
    b.line("two");
    b.blank();
    b.blank();
    b.line("three");
    b.item("a", 0, "-");
    b.item("b", 0, "-");
    b.block("## H");
    expect(b.toString()).toBe("one\ntwo\n\nthree\n\n- a\n- b\n\n## H");
  });

  test("levels are limited to one below the previous item, and a new marker at level 0 starts a new list", () => {
    const b = new BlockList();
    b.item("top", 0, "-");
    b.item("deep", 3, "-");
    b.item("deeper", 2, "-");
    b.item("first", 0, "1.");
    b.item("second", 0, "1.");
    b.item("bullet", 0, "-");
    b.line("text");
    b.item("after text", 2, "-");
    expect(b.toString()).toBe("- top\n    - deep\n        - deeper\n1. first\n1. second\n\n- bullet\n\ntext\n\n- after text");
  });
});

describe("formatted runs", () => {
  test("bold red text becomes a red span inside bold, whitespace stays outside", () => {
    expect(formatRuns([{ text: "Say " }, { text: " hello ", bold: true, color: "#ff0000" }, { text: "world" }])).toBe(
      'Say  **<span style="color: #ff0000">hello</span>** world',
    );
  });

  test("adjacent runs of one format merge; every mark nests in its order", () => {
    const runs = [
      { text: "al", bold: true, italic: true, underline: true, strike: true, highlight: "#fef08a", link: "https://x.org/a (b)" },
      { text: "l*", bold: true, italic: true, underline: true, strike: true, highlight: "#fef08a", link: "https://x.org/a (b)" },
      { text: "" },
    ];
    expect(formatRuns(runs)).toBe(
      '[***~~<u><mark data-color="#fef08a" style="background-color: #fef08a; color: inherit">all\\*</mark></u>~~***](https://x.org/a%20%28b%29)',
    );
  });
});

test("pipe tables pad short rows and write empty cells as a space", () => {
  expect(pipeTable([["A", "B", "C"], ["1"], ["", "x"]])).toBe("| A | B | C |\n| --- | --- | --- |\n| 1 |   |   |\n|   | x |   |");
  expect(pipeTable([])).toBe("");
});

describe("decoding text files", () => {
  test.each([
    ["UTF-16LE with its mark", [0xff, 0xfe, 0x48, 0x00, 0xe9, 0x00], "Hé"],
    ["UTF-16BE with its mark", [0xfe, 0xff, 0x00, 0x48, 0x00, 0xe9], "Hé"],
    ["UTF-8 with its mark", [0xef, 0xbb, 0xbf, 0x63, 0x61, 0x66, 0xc3, 0xa9], "café"],
    ["windows-1252 when not UTF-8", [0x63, 0x61, 0x66, 0xe9, 0x20, 0x80, 0x93], "café €“"],
  ])("%s", (_name, bytes, expected) => {
    expect(decodeText(new Uint8Array(bytes))).toBe(expected);
  });
});

describe("pictures", () => {
  const saver = () => {
    const calls: string[] = [];
    return { calls, save: async (_b: Uint8Array, ext: string) => (calls.push(ext), `assets/doc-images/p.${ext}`) };
  };
  test.each([
    ["a.png", 952500, '![](assets/doc-images/p.png "100")', "png"],
    ["a.JPEG", null, "![](assets/doc-images/p.jpg)", "jpg"],
    ["a.gif", 1, '![](assets/doc-images/p.gif "40")', "gif"],
    ["a.svg", 9525 * 9000, '![](assets/doc-images/p.svg "4000")', "svg"],
  ])("%s at %s EMU", async (name, emu, block, ext) => {
    const s = saver();
    expect(await savePicture(new Uint8Array([1]), name, emu, s.save, new Warnings())).toBe(block);
    expect(s.calls).toEqual([ext]);
  });

  test("a picture the app can't show is skipped with one warning naming its extension", async () => {
    const s = saver();
    const w = new Warnings();
    expect(await savePicture(new Uint8Array([1]), "media/image1.emf", 100, s.save, w)).toBeNull();
    expect(await savePicture(new Uint8Array([1]), "media/image2.emf", 100, s.save, w)).toBeNull();
    expect(await savePicture(new Uint8Array([1]), "media/noext", 100, s.save, w)).toBeNull();
    expect(w.all).toEqual(["An image in a format the app can't show (.emf) was skipped.", "An image in a format the app can't show (.?) was skipped."]);
    expect(s.calls).toEqual([]);
  });
});
