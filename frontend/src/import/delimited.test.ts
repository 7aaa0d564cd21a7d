import { describe, expect, test } from "vitest";
import { chooseDelimiter, importDelimited, importMarkdown, importPlainText, parseDelimited } from "./delimited";

describe("delimited text", () => {
  test.each([
    ["a;b;c\n1;2;3", ";"],
    ["a,b;c", ","],
    ["a|b|c,d", "|"],
    ["a\tb\tc", "\t"],
    ["single", ","],
    ['"x;y;z",b,c', ","],
  ])("first line %j splits on %j", (text, delimiter) => {
    expect(chooseDelimiter(text)).toBe(delimiter);
  });

  test("quoted fields keep delimiters, doubled quotes and newlines; CR, LF and CRLF end rows; blank rows drop", () => {
    expect(parseDelimited('a,"b,""c""\nd"\r\n, ,\r1,2\n\n3', ",")).toEqual([["a", 'b,"c"\nd'], ["1", "2"], ["3"]]);
  });

  test("rows become a pipe table with escaped cells and line breaks as <br>", () => {
    expect(importDelimited('Name;Note\nAda;"uses *stars*\nand | pipes"\n', null).body).toBe(
      "| Name | Note |\n| --- | --- |\n| Ada | uses \\*stars\\*<br>and \\| pipes |",
    );
  });
});

describe("plain text", () => {
  test("lines are escaped, blank lines separate paragraphs", () => {
    expect(importPlainText("Intro\n# tag-like\n\n\n1. one  \r\nend").body).toBe("Intro\n\\# tag-like\n\n1\\. one\nend");
  });
  test("tabular text is read as a table", () => {
    expect(importPlainText("a\tb\n1\t2\n").body).toBe("| a | b |\n| --- | --- |\n| 1 | 2 |");
  });
});

describe("markdown", () => {
  test.each([
    ["---\ntitle: x\ntags: [a]\n---\n# Body\r\ntext\n", "# Body\ntext"],
    ["---\n---\nbody", "body"],
    ["  # No frontmatter\n\n---\nafter rule\n", "# No frontmatter\n\n---\nafter rule"],
    ["text\n---\nnot: frontmatter\n---\n", "text\n---\nnot: frontmatter\n---"],
  ])("%j", (text, body) => {
    expect(importMarkdown(text).body).toBe(body);
  });
});
